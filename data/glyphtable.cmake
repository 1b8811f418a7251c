# GlyphTable, the glyphs of codes 128..255, compiled from data/glyphs_hebrew.txt
# into qez_program; start-up puts it in the upper-half font vector.
file(MAKE_DIRECTORY ${QEZ_GENERATED_DIR}/data)
qez_compile_glyphs(qez_glyph_table qez_program 128 GlyphTable
  ${CMAKE_CURRENT_LIST_DIR}/glyphs_hebrew.txt ${QEZ_GENERATED_DIR}/data/glyph_table.cpp
  "Compiling GlyphTable")
