# The standard glyphs of codes 0..127, compiled from their readable source into
# qez_platform, where the graphics layer draws them.
set(QEZ_STANDARD_GLYPHS_SOURCE ${CMAKE_SOURCE_DIR}/data/glyphs_standard.txt)
set(QEZ_STANDARD_GLYPHS_CPP ${QEZ_GENERATED_DIR}/glyphs_standard.cpp)
add_custom_command(
  OUTPUT ${QEZ_STANDARD_GLYPHS_CPP}
  COMMAND glyphc --first 0 --count 128 --symbol kStandardGlyphs
          ${QEZ_STANDARD_GLYPHS_SOURCE} ${QEZ_STANDARD_GLYPHS_CPP}
  DEPENDS glyphc ${QEZ_STANDARD_GLYPHS_SOURCE}
  COMMENT "Compiling the standard glyphs"
  VERBATIM)
add_custom_target(qez_standard_glyphs DEPENDS ${QEZ_STANDARD_GLYPHS_CPP})
target_sources(qez_platform PRIVATE ${QEZ_STANDARD_GLYPHS_CPP})
add_dependencies(qez_platform qez_standard_glyphs)
