# The report for parents shows each child by their picture: the picture tool
# draws each of the 48 at full size with the program's own interpreter, the
# icon tool cuts it to a small square on a transparent background, and the
# PNGs are built into the program (the report embeds them in its page).
set(QEZ_REPORT_PICTURE_PX 48)
set(qez_report_picture_dir ${CMAKE_BINARY_DIR}/report-pictures)
file(MAKE_DIRECTORY ${qez_report_picture_dir})
set(qez_report_pngs)
foreach(number RANGE 1 48)
  set(source ${CMAKE_CURRENT_LIST_DIR}/pictures/pict${number}.pic)
  set(screen ${qez_report_picture_dir}/screen${number}.png)
  set(png ${qez_report_picture_dir}/pict${number}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND qez-picture render ${source} ${screen} --origin 0,0
    COMMAND qez-icon ${screen} ${QEZ_REPORT_PICTURE_PX} ${png}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${screen}
    DEPENDS ${source} qez-picture qez-icon
    COMMENT "Drawing picture ${number} for the report"
    VERBATIM)
  list(APPEND qez_report_pngs ${png})
endforeach()
set(QEZ_REPORT_PICTURES_CPP ${QEZ_GENERATED_DIR}/data/report_pictures.cpp)
add_custom_command(
  OUTPUT ${QEZ_REPORT_PICTURES_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${QEZ_REPORT_PICTURES_CPP} "-DPICTURES=${qez_report_pngs}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_pngs.cmake
  DEPENDS ${qez_report_pngs} ${CMAKE_SOURCE_DIR}/cmake/embed_pngs.cmake
  COMMENT "Building the report's pictures into the program"
  VERBATIM)
target_sources(qez_program PRIVATE ${QEZ_REPORT_PICTURES_CPP})
add_custom_target(qez_report_pictures DEPENDS ${QEZ_REPORT_PICTURES_CPP})
add_dependencies(qez_program qez_report_pictures)
