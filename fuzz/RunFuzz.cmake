# Runs FUZZER for about 30 seconds on a fresh copy of CORPUS in WORK, its
# mutations drawing on the protocol words of DICTIONARY. An input of up to
# 4 KiB holds several lines of up to 600 bytes, past the 512-byte limit of
# a received line.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/artifacts")
file(COPY "${CORPUS}/" DESTINATION "${WORK}/corpus")
execute_process(
  COMMAND "${FUZZER}" -max_total_time=30 -max_len=4096 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
          "-dict=${DICTIONARY}"
          "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed (${result}); the input is in ${WORK}/artifacts")
endif()
