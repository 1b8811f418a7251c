# Every text of the program, in data/texts.txt, becomes a named constant of
# namespace texts (data/texts.h). The build fails on a text of the wrong length.
set(QEZ_TEXTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/texts.txt)
set(QEZ_TEXTS_CPP ${QEZ_GENERATED_DIR}/data/texts.cpp)
set(QEZ_TEXTS_H ${QEZ_GENERATED_DIR}/data/texts.h)
file(MAKE_DIRECTORY ${QEZ_GENERATED_DIR}/data)
add_custom_command(
  OUTPUT ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H}
  COMMAND textc ${QEZ_TEXTS_SOURCE} ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H} data/texts.h
  DEPENDS textc ${QEZ_TEXTS_SOURCE}
  COMMENT "Converting the program's texts"
  VERBATIM)
add_custom_target(qez_texts DEPENDS ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H})
target_sources(qez_program PRIVATE ${QEZ_TEXTS_CPP} ${QEZ_TEXTS_H})
add_dependencies(qez_program qez_texts)
