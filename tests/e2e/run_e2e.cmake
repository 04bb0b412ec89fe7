# Runs one scripted headless session of the app and checks how it ended: the exit code, optionally
# a text in its log and files it must have written. Run through `cmake -P` by the e2e tests, so
# that a crash can never pass for an expected failure.
#   -DAPP=binary -DSCRIPT=file|NONE -DWORKDIR=folder -DEXIT_CODE=n
#   [-DLOG_CONTAINS=text] [-DEXPECT_FILES=a;b] (relative to WORKDIR) [-DARGS=more;app;options]
#   [-DEXPECT_SAME=written=expected;...] (written relative to WORKDIR, expected an absolute path)
foreach(var APP SCRIPT WORKDIR EXIT_CODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_e2e.cmake needs -D${var}=...")
  endif()
endforeach()

# Every run starts from an empty data folder and without the files it is expected to write.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")

# SCRIPT=NONE runs the app with its options alone (a run that must end by itself).
set(script_args --script "${SCRIPT}")
if(SCRIPT STREQUAL "NONE")
  set(script_args)
endif()
execute_process(
  COMMAND "${APP}" --headless --fixed-dt 0.016666 --data-dir "${WORKDIR}/data" ${script_args} ${ARGS}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
message("${out}${err}")

if(NOT "${code}" STREQUAL "${EXIT_CODE}")
  message(FATAL_ERROR "huebloom ended with '${code}', expected exit code ${EXIT_CODE}")
endif()
if(DEFINED LOG_CONTAINS)
  string(FIND "${out}${err}" "${LOG_CONTAINS}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log has no line containing '${LOG_CONTAINS}'")
  endif()
endif()
foreach(f IN LISTS EXPECT_FILES)
  if(NOT EXISTS "${WORKDIR}/${f}")
    message(FATAL_ERROR "the run did not write ${f}")
  endif()
endforeach()
foreach(pair IN LISTS EXPECT_SAME)
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} written)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${pair}" ${from} -1 expected)
  if(NOT EXISTS "${WORKDIR}/${written}")
    message(FATAL_ERROR "the run did not write ${written}")
  endif()
  file(READ "${WORKDIR}/${written}" got)
  file(READ "${expected}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${written} differs from ${expected}:\n${got}")
  endif()
endforeach()
