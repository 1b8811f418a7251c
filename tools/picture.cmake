# qez-picture: the picture authoring tool (build/qez-picture), and the source
# reader/writer it shares with the tests and the fuzzer.
set(QEZ_PICTURE_TOOL_DIR ${CMAKE_SOURCE_DIR}/tools/picture)
add_library(qez_picture_source STATIC ${QEZ_PICTURE_TOOL_DIR}/pic_source.cpp)
target_include_directories(qez_picture_source PUBLIC ${CMAKE_SOURCE_DIR})
qez_warnings(qez_picture_source)

# The tool builds the picture subsystem in itself rather than linking the whole
# program library: the pictures of the build then depend only on the platform
# layer and on the subsystem they are drawn by.
file(GLOB QEZ_PICTURE_SUBSYSTEM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pictures/*.cpp)
add_executable(qez-picture ${QEZ_PICTURE_TOOL_DIR}/main.cpp ${QEZ_PICTURE_TOOL_DIR}/sheet.cpp
  ${QEZ_PICTURE_SUBSYSTEM})
target_link_libraries(qez-picture PRIVATE qez_picture_source qez_platform)
set_target_properties(qez-picture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
qez_warnings(qez-picture)

# The test binaries, the fuzz target and the program's glyph table are made
# after this file is read; connect them once the whole tree has been read.
function(qez_picture_link_source)
  foreach(target qez_unit_tests fuzz_picture)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE qez_picture_source)
    endif()
  endforeach()
  # Texts in pictures are drawn with the program's own glyphs, as on its screens.
  if(TARGET qez_glyph_table)
    target_sources(qez-picture PRIVATE ${QEZ_GENERATED_DIR}/data/glyph_table.cpp)
    add_dependencies(qez-picture qez_glyph_table)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qez_picture_link_source)
