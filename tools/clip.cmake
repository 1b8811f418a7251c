# qez-clip: a parent's recording into a clip the program plays (build/qez-clip),
# and the converter it shares with its fuzz target. The only part of the tree
# that reads sound files with libsndfile and resamples with libsamplerate.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
add_library(qez_clip_convert STATIC ${CMAKE_CURRENT_LIST_DIR}/clip/clip_convert.cpp)
target_include_directories(qez_clip_convert PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qez_clip_convert PUBLIC PkgConfig::SNDFILE PkgConfig::SAMPLERATE)
qez_warnings(qez_clip_convert)

# With the program's own file writing and name showing, not the rest of it.
# The host's rules for files and messages, without the rest of the program.
add_executable(qez-clip ${CMAKE_CURRENT_LIST_DIR}/clip/main.cpp
  ${CMAKE_SOURCE_DIR}/host/file_results.cpp ${CMAKE_SOURCE_DIR}/host/links.cpp
  ${CMAKE_SOURCE_DIR}/host/messages.cpp ${CMAKE_SOURCE_DIR}/host/outputs.cpp)
target_link_libraries(qez-clip PRIVATE qez_clip_convert)
set_target_properties(qez-clip PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
qez_warnings(qez-clip)
install(TARGETS qez-clip)  # into bin/, beside qez

function(qez_clip_link_fuzz)
  foreach(target fuzz_clip qez_unit_tests)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE qez_clip_convert)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qez_clip_link_fuzz)
