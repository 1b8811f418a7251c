# The standard glyphs of codes 0..127, compiled from their readable source into
# qez_platform, where the graphics layer draws them.
qez_compile_glyphs(qez_standard_glyphs qez_platform 0 kStandardGlyphs
  ${CMAKE_SOURCE_DIR}/data/glyphs_standard.txt ${QEZ_GENERATED_DIR}/glyphs_standard.cpp
  "Compiling the standard glyphs")
