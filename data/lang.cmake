# Language packs: each folder data/lang/CODE/ holding a pack.txt is one. Its
# texts (texts.txt) and glyphs (glyphs.txt) are compiled into the program, the
# texts of every pack into one generated table (data/texts.h, namespace
# texts), checked against the default pack's fields; its clips (clips/*.voc)
# go into the run-time data folder, the default pack's at its top, another's
# in lang/CODE/. A new folder is found at the next build.
set(QEZ_DEFAULT_LANGUAGE he)
file(GLOB qez_pack_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lang/*/pack.txt)
set(QEZ_LANGUAGES ${QEZ_DEFAULT_LANGUAGE})
foreach(description ${qez_pack_descriptions})
  get_filename_component(dir ${description} DIRECTORY)
  get_filename_component(code ${dir} NAME)
  if(NOT code STREQUAL QEZ_DEFAULT_LANGUAGE)
    list(APPEND QEZ_LANGUAGES ${code})
  endif()
endforeach()
# The top level lists them in the man page.
set(QEZ_LANGUAGES ${QEZ_LANGUAGES} PARENT_SCOPE)

file(MAKE_DIRECTORY ${QEZ_GENERATED_DIR}/data)
# The same list for what is built beside this build (the page): one code a
# line, the default first.
list(JOIN QEZ_LANGUAGES "\n" qez_pack_lines)
file(CONFIGURE OUTPUT ${QEZ_GENERATED_DIR}/data/packs.txt CONTENT "${qez_pack_lines}\n")
set(QEZ_TEXTS_CPP ${QEZ_GENERATED_DIR}/data/texts.cpp)
set(QEZ_TEXTS_H ${QEZ_GENERATED_DIR}/data/texts.h)
set(qez_pack_arguments)
set(qez_pack_sources)
set(QEZ_CLIP_FILES)
foreach(code ${QEZ_LANGUAGES})
  set(dir ${CMAKE_CURRENT_LIST_DIR}/lang/${code})
  list(APPEND qez_pack_arguments ${code}=${dir})
  list(APPEND qez_pack_sources ${dir}/pack.txt ${dir}/texts.txt ${dir}/glyphs.txt)
  if(code STREQUAL QEZ_DEFAULT_LANGUAGE)
    # The default pack's glyphs are the GlyphTable tools draw with too.
    set(symbol GlyphTable)
    set(glyph_target qez_glyph_table)
    set(glyph_output ${QEZ_GENERATED_DIR}/data/glyph_table.cpp)
    set(clip_dir ${QEZ_RUNTIME_DATA_DIR})
  else()
    set(symbol GlyphTable_${code})
    set(glyph_target qez_glyphs_${code})
    set(glyph_output ${QEZ_GENERATED_DIR}/data/glyphs_${code}.cpp)
    set(clip_dir ${QEZ_RUNTIME_DATA_DIR}/lang/${code})
  endif()
  qez_compile_glyphs(${glyph_target} qez_program 128 ${symbol} ${dir}/glyphs.txt
    ${glyph_output} "Compiling the glyphs of the ${code} pack")
  file(GLOB clips CONFIGURE_DEPENDS ${dir}/clips/*.voc)
  foreach(source ${clips})
    get_filename_component(name ${source} NAME)
    set(output ${clip_dir}/${name})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      DEPENDS ${source}
      COMMENT "Copying the ${code} clip ${name}"
      VERBATIM)
    list(APPEND QEZ_CLIP_FILES ${output})
  endforeach()
endforeach()

add_custom_command(
  OUTPUT ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H}
  COMMAND textc ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H} data/texts.h ${qez_pack_arguments}
  DEPENDS textc ${qez_pack_sources}
  COMMENT "Converting the texts of the language packs"
  VERBATIM)
# The report for parents' words (report.txt), where a pack has them.
set(QEZ_REPORT_TEXTS_CPP ${QEZ_GENERATED_DIR}/data/report_texts.cpp)
set(qez_report_sources)
foreach(code ${QEZ_LANGUAGES})
  list(APPEND qez_report_sources ${CMAKE_CURRENT_LIST_DIR}/lang/${code}/pack.txt)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/lang/${code}/report.txt)
    list(APPEND qez_report_sources ${CMAKE_CURRENT_LIST_DIR}/lang/${code}/report.txt)
  endif()
endforeach()
add_custom_command(
  OUTPUT ${QEZ_REPORT_TEXTS_CPP}
  COMMAND reportc ${QEZ_REPORT_TEXTS_CPP} ${qez_pack_arguments}
  DEPENDS reportc ${qez_report_sources}
  COMMENT "Converting the report words of the language packs"
  VERBATIM)
add_custom_target(qez_texts DEPENDS ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H} ${QEZ_REPORT_TEXTS_CPP})
target_sources(qez_program PRIVATE ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H} ${QEZ_REPORT_TEXTS_CPP})
add_dependencies(qez_program qez_texts)
add_custom_target(qez_clips DEPENDS ${QEZ_CLIP_FILES})
add_dependencies(qez_runtime_data qez_clips)
