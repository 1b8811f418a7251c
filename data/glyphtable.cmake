# GlyphTable, the glyphs of codes 128..255, compiled from data/glyphs_hebrew.txt
# into qez_program; start-up puts it in the upper-half font vector.
set(QEZ_GLYPHTABLE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/glyphs_hebrew.txt)
set(QEZ_GLYPHTABLE_CPP ${QEZ_GENERATED_DIR}/data/glyph_table.cpp)
file(MAKE_DIRECTORY ${QEZ_GENERATED_DIR}/data)
add_custom_command(
  OUTPUT ${QEZ_GLYPHTABLE_CPP}
  COMMAND glyphc --first 128 --count 128 --symbol GlyphTable
          ${QEZ_GLYPHTABLE_SOURCE} ${QEZ_GLYPHTABLE_CPP}
  DEPENDS glyphc ${QEZ_GLYPHTABLE_SOURCE}
  COMMENT "Compiling GlyphTable"
  VERBATIM)
add_custom_target(qez_glyph_table DEPENDS ${QEZ_GLYPHTABLE_CPP})
target_sources(qez_program PRIVATE ${QEZ_GLYPHTABLE_CPP})
add_dependencies(qez_program qez_glyph_table)
