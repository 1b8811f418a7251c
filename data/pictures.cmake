# Every data/pictures/pict<N>.pic becomes pict<N>.grc in the run-time data
# directory. New sources are picked up at the next build (CONFIGURE_DEPENDS).
file(GLOB QEZ_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/pict*.pic)
set(QEZ_PICTURE_FILES)
foreach(source ${QEZ_PICTURE_SOURCES})
  get_filename_component(name ${source} NAME)
  if(NOT name MATCHES "^pict[0-9]+\\.pic$")
    continue()
  endif()
  string(REGEX REPLACE "\\.pic$" ".grc" output_name ${name})
  set(output ${QEZ_RUNTIME_DATA_DIR}/${output_name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND qez-picture compile ${source} ${output}
    DEPENDS ${source} qez-picture
    COMMENT "Compiling picture ${name}"
    VERBATIM)
  list(APPEND QEZ_PICTURE_FILES ${output})
endforeach()
add_custom_target(qez_pictures DEPENDS ${QEZ_PICTURE_FILES})
add_dependencies(qez_pictures qez-picture)
add_dependencies(qez_runtime_data qez_pictures)
