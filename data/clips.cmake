# The spoken clips, made by tools/make_clips.sh and committed, copied into the
# run-time data directory.
file(GLOB QEZ_CLIP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/clips/*.voc)
set(QEZ_CLIP_FILES)
foreach(source ${QEZ_CLIP_SOURCES})
  get_filename_component(name ${source} NAME)
  set(output ${QEZ_RUNTIME_DATA_DIR}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
    DEPENDS ${source}
    COMMENT "Copying the clip ${name}"
    VERBATIM)
  list(APPEND QEZ_CLIP_FILES ${output})
endforeach()
add_custom_target(qez_clips DEPENDS ${QEZ_CLIP_FILES})
add_dependencies(qez_runtime_data qez_clips)
