add_executable(qez-montage ${CMAKE_CURRENT_LIST_DIR}/montage.cpp)
target_link_libraries(qez-montage PRIVATE qez_host)
set_target_properties(qez-montage PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
qez_warnings(qez-montage)
