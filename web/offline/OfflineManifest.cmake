# Writes the site's service worker (-DSITE=dir, -DTEMPLATE=web/offline/sw.js,
# -DVERSION=x.y, -DCOMPRESS=web/Compress.cmake for its copies) with the list of every file the site holds now, each with
# its size and SHA-256, and an id of the build made from that list. Run last,
# so whatever the build put in the site is kept for offline play. The
# compressed copies are left out: a server sends them in the file's place.
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(SORT files)
set(entries "")
set(summary "")
foreach(f ${files})
  if(f MATCHES "\\.(gz|br)$" OR f STREQUAL "sw.js" OR f MATCHES "(^|/)\\.")
    continue()
  endif()
  file(SHA256 "${SITE}/${f}" hash)
  file(SIZE "${SITE}/${f}" size)
  string(APPEND entries "\"${f}\":{\"size\":${size},\"sha256\":\"${hash}\"},")
  string(APPEND summary "${f} ${size} ${hash}\n")
endforeach()
string(REGEX REPLACE ",$" "" entries "${entries}")
string(SHA256 build "${VERSION}\n${summary}")
string(SUBSTRING "${build}" 0 16 build)
file(READ "${TEMPLATE}" text)
string(REPLACE "/*@ZQ_BUILD@*/null"
  "{\"version\":\"${VERSION}\",\"build\":\"${build}\",\"files\":{${entries}}}" text "${text}")
set(out "${SITE}/sw.js")
set(old "")
if(EXISTS "${out}")
  file(READ "${out}" old)
endif()
# Unchanged, the file keeps its time: the browser and the gzip copy stay as they are.
# A new one loses its old compressed copies, and gets new ones as every file does.
if(NOT old STREQUAL text)
  file(WRITE "${out}" "${text}")
  file(REMOVE "${out}.gz" "${out}.br")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -DSITE=${SITE} -P "${COMPRESS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot compress ${out}")
endif()
