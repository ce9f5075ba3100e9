# Writes <file>.gz beside each file of the site (-DSITE=dir) that is newer
# than its copy, for the server to send to browsers that take gzip.
file(GLOB_RECURSE files "${SITE}/*")
foreach(f ${files})
  if(f MATCHES "\\.gz$" OR IS_DIRECTORY "${f}")
    continue()
  endif()
  if(NOT EXISTS "${f}.gz" OR "${f}" IS_NEWER_THAN "${f}.gz")
    execute_process(COMMAND gzip -9 -n -k -f "${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot compress ${f}")
    endif()
  endif()
endforeach()
