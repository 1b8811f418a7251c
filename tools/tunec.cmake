# tunec: the tune compiler, a host tool run at build time (data/tune.cmake).
add_executable(tunec ${CMAKE_CURRENT_LIST_DIR}/tunec.cpp ${CMAKE_SOURCE_DIR}/sound/real6.cpp)
target_include_directories(tunec PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(tunec PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
qez_warnings(tunec)
