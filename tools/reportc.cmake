# reportc: the words of the report for parents, one file a language pack.
add_executable(reportc ${CMAKE_CURRENT_LIST_DIR}/reportc.cpp)
set_target_properties(reportc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
qez_warnings(reportc)
