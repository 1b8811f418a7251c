# glyphc: the glyph compiler, a host tool run at build time (data/glyphs.cmake
# and any other glyph table use it).
add_executable(glyphc ${CMAKE_SOURCE_DIR}/tools/glyphc.cpp)
qez_warnings(glyphc)
