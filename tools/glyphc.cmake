# glyphc: the glyph compiler, a host tool run at build time (data/glyphs.cmake
# and any other glyph table use it).
add_executable(glyphc ${CMAKE_SOURCE_DIR}/tools/glyphc.cpp)
qez_warnings(glyphc)

# qez_compile_glyphs(TARGET LIBRARY FIRST SYMBOL SOURCE OUTPUT COMMENT): the 128
# glyphs of codes FIRST.. in SOURCE compiled into OUTPUT, the array SYMBOL, part
# of LIBRARY.
function(qez_compile_glyphs target library first symbol source output comment)
  add_custom_command(
    OUTPUT ${output}
    COMMAND glyphc --first ${first} --count 128 --symbol ${symbol} ${source} ${output}
    DEPENDS glyphc ${source}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  target_sources(${library} PRIVATE ${output})
  add_dependencies(${library} ${target})
endfunction()
