# qez-icon: cuts the program's icons out of a screen the picture tool drew
# (build/qez-icon; the icon rules are in data/desktop.cmake).
add_executable(qez-icon ${CMAKE_CURRENT_LIST_DIR}/icon.cpp)
target_link_libraries(qez-icon PRIVATE qez_host)
set_target_properties(qez-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
qez_warnings(qez-icon)
