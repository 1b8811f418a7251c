# textc: the program's texts from logical-order UTF-8 to its character set.
add_executable(textc ${CMAKE_CURRENT_LIST_DIR}/textc.cpp)
target_link_libraries(textc PRIVATE PkgConfig::FRIBIDI)
set_target_properties(textc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
qez_warnings(textc)
