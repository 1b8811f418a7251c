# The program's icon: the mascot (picture 47) drawn by the picture tool with
# the program's own interpreter, then cut to a square on a transparent
# background at the sizes desktops use, in the layout of the hicolor theme
# (build/icons/hicolor/NxN/apps/qez.png). The 64-pixel one also goes into the
# run-time data directory for the window's own icon.
set(QEZ_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QEZ_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(qez_icon_source ${CMAKE_CURRENT_LIST_DIR}/pictures/pict47.pic)
# At one and a half times its size the mascot nearly fills the screen, so even
# the largest icon is made from more pixels than it has.
set(qez_icon_screen ${CMAKE_BINARY_DIR}/icons/mascot-screen.png)
set(qez_icon_outputs)
set(qez_icon_arguments)
foreach(size ${QEZ_ICON_SIZES})
  set(output ${QEZ_ICON_THEME_DIR}/${size}x${size}/apps/qez.png)
  file(MAKE_DIRECTORY ${QEZ_ICON_THEME_DIR}/${size}x${size}/apps)
  list(APPEND qez_icon_outputs ${output})
  list(APPEND qez_icon_arguments ${size} ${output})
endforeach()
set(qez_window_icon ${QEZ_RUNTIME_DATA_DIR}/icon.png)
add_custom_command(
  OUTPUT ${qez_icon_screen} ${qez_icon_outputs} ${qez_window_icon}
  COMMAND qez-picture render ${qez_icon_source} ${qez_icon_screen} --scale 3/2 --origin 0,0
  COMMAND qez-icon ${qez_icon_screen} ${qez_icon_arguments} 64 ${qez_window_icon}
  DEPENDS ${qez_icon_source} qez-picture qez-icon
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(qez_icons DEPENDS ${qez_icon_outputs} ${qez_window_icon})
add_dependencies(qez_runtime_data qez_icons)
