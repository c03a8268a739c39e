# cmake -DCASE=<case> -DBUILD=<dir> -DBELGEON_SOURCE_DIR=<dir> [-DEXPECT=<regex>] -P expect_configure.cmake
# Configures the tiny project of core_check with CASE. Without EXPECT it must
# succeed; with EXPECT it must fail and say EXPECT (CMake wraps long messages:
# blanks and line breaks are compared as one blank).
# A folder of this run's own under BUILD, so that two runs of the suite at once
# never configure in one folder.
string(RANDOM LENGTH 10 run)
set(folder ${BUILD}/${run})
file(REMOVE_RECURSE ${folder})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/core_check -B ${folder}
                        -DCASE=${CASE} -DBELGEON_SOURCE_DIR=${BELGEON_SOURCE_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${folder})
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
if(NOT DEFINED EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure of '${CASE}' failed: ${err}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "configure of '${CASE}' succeeded; it must fail with: ${EXPECT}")
elseif(NOT said MATCHES "${EXPECT}")
  message(FATAL_ERROR "configure of '${CASE}' failed for another reason: ${err}")
endif()
