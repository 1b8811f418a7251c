# The title tune and the instrument table, from their readable sources in
# data/tune/ into the byte layouts the tune player reads, built into
# qez_program.
set(QEZ_TUNE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/tune/title.tune)
set(QEZ_INSTRUMENTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/tune/instruments.txt)
set(QEZ_TUNE_CPP ${QEZ_GENERATED_DIR}/sound/title_tune.cpp)
set(QEZ_INSTRUMENTS_CPP ${QEZ_GENERATED_DIR}/sound/instrument_table.cpp)
file(MAKE_DIRECTORY ${QEZ_GENERATED_DIR}/sound)
add_custom_command(
  OUTPUT ${QEZ_TUNE_CPP}
  COMMAND tunec tune ${QEZ_TUNE_SOURCE} ${QEZ_TUNE_CPP} TitleTune
  DEPENDS tunec ${QEZ_TUNE_SOURCE}
  COMMENT "Compiling the title tune"
  VERBATIM)
add_custom_command(
  OUTPUT ${QEZ_INSTRUMENTS_CPP}
  COMMAND tunec instruments ${QEZ_INSTRUMENTS_SOURCE} ${QEZ_INSTRUMENTS_CPP} InstrumentTable
  DEPENDS tunec ${QEZ_INSTRUMENTS_SOURCE}
  COMMENT "Compiling the instrument table"
  VERBATIM)
add_custom_target(qez_tune_data DEPENDS ${QEZ_TUNE_CPP} ${QEZ_INSTRUMENTS_CPP})
target_sources(qez_program PRIVATE ${QEZ_TUNE_CPP} ${QEZ_INSTRUMENTS_CPP})
add_dependencies(qez_program qez_tune_data)
