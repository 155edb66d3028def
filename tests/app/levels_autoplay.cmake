# One level played by the autopilot through the game's command line, in a fresh data folder:
#   cmake -DSKYRAMP=<skyramp> -DLEVEL=<0..26> -DDATA_DIR=<folder> -P levels_autoplay.cmake
# Passes when the game exits 0 and its last line of output reports the level complete.
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(
  COMMAND "${SKYRAMP}" --headless --autoplay --level ${LEVEL} --vehicle 0 --offline --data-dir "${DATA_DIR}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code)
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
message("${last}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: exit code ${code}\n${err}")
endif()
if(NOT last MATCHES "^\\{\"level\": ${LEVEL}, \"mode\": [012], \"vehicle\": 0, \"result\": \"complete\", \"time_used_s\": [0-9.]+, \"coins\": [0-9]+, \"checkpoints\": [0-9]+, \"simulated_seconds\": [0-9.]+, \"wall_seconds\": [0-9.]+\\}$")
  message(FATAL_ERROR "level ${LEVEL}: the last line is not a complete report: ${last}")
endif()
