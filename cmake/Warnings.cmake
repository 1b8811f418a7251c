# The warnings we keep our own code free of. QEZ_WERROR (on in ./test, and so
# in CI) makes them errors; for everyone else, packagers and newer compilers
# included, a warning never stops the build.
function(qez_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wredundant-decls -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
  if(QEZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 and older warn of an overlapping memcpy inside the standard library
  # for `"x" + std::string` when optimizing (GCC bug 105329): a false positive.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
