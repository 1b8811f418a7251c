# Writes the page's service worker, SITE/sw.js, from TEMPLATE, with the lists
# of the site's files it keeps: PAGE (fetched at its install), PROGRAM (kept
# as the page fetches them) and PACKS (each kept once the page has fetched
# it). The cache's name is a hash of every one of them, so any change to the
# site is a new cache.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DPAGE=a,b,... -DPROGRAM=... -DPACKS=... -P service_worker.cmake
set(contents "")
foreach(part PAGE PROGRAM PACKS)
  string(REPLACE "," ";" files "${${part}}")
  set(list "")
  foreach(file ${files})
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND contents "${file} ${hash}\n")
    if(list)
      string(APPEND list ", ")
    endif()
    string(APPEND list "'${file}'")
  endforeach()
  set(QEZ_${part}_FILES "${list}")
endforeach()
string(SHA256 QEZ_CACHE_HASH "${contents}")
string(SUBSTRING ${QEZ_CACHE_HASH} 0 16 QEZ_CACHE_HASH)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
