# Every data/pictures/pict<N>.pic becomes pict<N>.grc in the run-time data
# directory. New sources are picked up at the next build (CONFIGURE_DEPENDS).
function(qez_compile_picture source output)
  get_filename_component(name ${source} NAME)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND qez-picture compile ${source} ${output}
    DEPENDS ${source} qez-picture
    COMMENT "Compiling picture ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QEZ_PICTURE_FILES ${output})
endfunction()

file(GLOB QEZ_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/pict*.pic)
foreach(source ${QEZ_PICTURE_SOURCES})
  get_filename_component(name ${source} NAME)
  if(name MATCHES "^pict[0-9]+\\.pic$")
    string(REGEX REPLACE "\\.pic$" ".grc" output_name ${name})
    qez_compile_picture(${source} ${QEZ_RUNTIME_DATA_DIR}/${output_name})
  endif()
endforeach()

# A language pack's own pictures, those with words on them: each
# data/lang/CODE/pictures/pict<N>.pic stands for data/pictures' pict<N>.pic
# and becomes lang/CODE/pict<N>.grc beside the pack's clips, which the picture
# store takes while the pack is in use. The default pack's are data/pictures'.
file(GLOB qez_pack_picture_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/lang/*/pictures/pict*.pic)
foreach(source ${qez_pack_picture_sources})
  get_filename_component(name ${source} NAME)
  get_filename_component(pack ${source} DIRECTORY)
  get_filename_component(pack ${pack} DIRECTORY)
  get_filename_component(code ${pack} NAME)
  if(NOT name MATCHES "^pict[0-9]+\\.pic$" OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/${name})
    message(FATAL_ERROR "${source}: a pack's picture is one of data/pictures/pict<N>.pic in its words")
  endif()
  if(code STREQUAL QEZ_DEFAULT_LANGUAGE OR NOT EXISTS ${pack}/pack.txt)
    message(FATAL_ERROR "${source}: only another language pack's pictures go here")
  endif()
  string(REGEX REPLACE "\\.pic$" ".grc" output_name ${name})
  qez_compile_picture(${source} ${QEZ_RUNTIME_DATA_DIR}/lang/${code}/${output_name})
endforeach()

get_property(QEZ_PICTURE_FILES GLOBAL PROPERTY QEZ_PICTURE_FILES)
add_custom_target(qez_pictures DEPENDS ${QEZ_PICTURE_FILES})
add_dependencies(qez_pictures qez-picture)
add_dependencies(qez_runtime_data qez_pictures)
