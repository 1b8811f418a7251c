# Writes the page's service worker, SITE/sw.js, from TEMPLATE: the cache's
# name is a hash of every file it keeps, so any change to the page is a new
# cache. cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES=a,b,... -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(contents "")
set(list "'./'")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND list ", '${file}'")
endforeach()
string(SHA256 QEZ_CACHE_HASH "${contents}")
string(SUBSTRING ${QEZ_CACHE_HASH} 0 16 QEZ_CACHE_HASH)
set(QEZ_CACHE_FILES ${list})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
