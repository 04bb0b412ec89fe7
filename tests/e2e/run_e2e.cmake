# Runs one scripted headless session of the app and checks how it ended: the exit code, optionally
# a text in its log and files it must have written. Run through `cmake -P` by the e2e tests, so
# that a crash can never pass for an expected failure.
#   -DAPP=binary -DSCRIPT=file|NONE -DWORKDIR=folder -DEXIT_CODE=n
#   -DCPU_LIMIT=e2e_cpu_limit -DCPU_SECONDS=n -DPNG_CHECK=e2e_png_check -DSCREEN=WxH
#   [-DLOG_CONTAINS=text] [-DEXPECT_FILES=a;b] (relative to WORKDIR) [-DARGS=more;app;options]
#   [-DEXPECT_SAME=written=expected;...] (written relative to WORKDIR, expected an absolute path)
# Every .png among EXPECT_FILES must be a drawn screen of SCREEN's size that holds the pixels the
# script's expect-pixel lines just before its `screenshot` line found in the frame (the same frame).
# The run is bounded by its CPU time (e2e_cpu_limit), never by the wall clock: on a loaded machine
# a run may take many times its usual time and still be right.
foreach(var APP SCRIPT WORKDIR EXIT_CODE CPU_LIMIT CPU_SECONDS PNG_CHECK SCREEN)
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
  COMMAND "${CPU_LIMIT}" ${CPU_SECONDS} "${APP}" --headless --fixed-dt 0.016666 --data-dir "${WORKDIR}/data" ${script_args} ${ARGS}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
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
# The pixels each screenshot must hold, as the checker's X,Y=RRGGBB~T arguments, by file name:
# expect-pixel lines count for the screenshot that follows them with only other checks between.
set(pending)
if(NOT SCRIPT STREQUAL "NONE")
  file(STRINGS "${SCRIPT}" script_lines)
  foreach(line IN LISTS script_lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^expect-pixel[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+#?([0-9A-Fa-f]+)([ \t]+([0-9]+))?$")
      set(tolerance 0)
      if(CMAKE_MATCH_5)
        set(tolerance ${CMAKE_MATCH_5})
      endif()
      list(APPEND pending "${CMAKE_MATCH_1},${CMAKE_MATCH_2}=${CMAKE_MATCH_3}~${tolerance}")
    elseif(line MATCHES "^screenshot[ \t]+(.+)$")
      string(STRIP "${CMAKE_MATCH_1}" shot)
      set(pixels_of_${shot} ${pending})
      set(pending)
    elseif(NOT line STREQUAL "" AND NOT line MATCHES "^(#|expect-|log-contains)")
      set(pending)
    endif()
  endforeach()
endif()
foreach(f IN LISTS EXPECT_FILES)
  if(NOT EXISTS "${WORKDIR}/${f}")
    message(FATAL_ERROR "the run did not write ${f}")
  endif()
  if(f MATCHES "\\.png$")
    string(REPLACE "x" ";" size "${SCREEN}")
    execute_process(COMMAND "${PNG_CHECK}" "${WORKDIR}/${f}" ${size} ${pixels_of_${f}}
      RESULT_VARIABLE checked ERROR_VARIABLE why OUTPUT_VARIABLE why_out)
    if(NOT checked EQUAL 0)
      message(FATAL_ERROR "${f} is not the screen the run should have drawn:\n${why_out}${why}")
    endif()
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
