# reportc: the words of the report for parents, one file a language pack,
# checked with the grammar the report fills them with.
add_executable(reportc ${CMAKE_CURRENT_LIST_DIR}/reportc.cpp
  ${CMAKE_SOURCE_DIR}/shell/report_grammar.cpp)
target_include_directories(reportc PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(reportc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
qez_warnings(reportc)
