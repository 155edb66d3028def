# One level played by the autopilot through the game's command line, in a fresh data folder:
#   cmake -DSKYRAMP=<skyramp> -DLEVEL=<0..26> -DDATA_DIR=<folder> -P levels_autoplay.cmake
# Passes when the game exits 0 and its last line of output reports the level complete with the
# car never put back on the track. In a race every opponent must have driven all its laps on
# the road (never put back either), and the race must be contested: each opponent's time within
# 15 % of the player's.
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
if(NOT last MATCHES "^\\{\"level\": ${LEVEL}, \"mode\": [012], \"vehicle\": 0, \"result\": \"complete\", \"time_used_s\": [0-9.]+, \"coins\": [0-9]+, \"checkpoints\": [0-9]+, \"respawns\": [0-9]+, \"airtime_s\": [0-9.]+, \"jumps\": [0-9]+, \"simulated_seconds\": [0-9.]+, \"wall_seconds\": [0-9.]+(, \"opponents\": \\[.*\\])?\\}$")
  message(FATAL_ERROR "level ${LEVEL}: the last line is not a complete report: ${last}")
endif()

# A number of the report in tenths (CMake's arithmetic is integer only).
function(tenths value out)
  string(REGEX MATCH "^([0-9]+)(\\.([0-9]))?" _ "${value}")
  set(whole "${CMAKE_MATCH_1}")
  set(tenth "${CMAKE_MATCH_3}")
  if(tenth STREQUAL "")
    set(tenth 0)
  endif()
  math(EXPR n "${whole} * 10 + ${tenth}")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

string(JSON respawns GET "${last}" respawns)
if(NOT respawns EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: the car was put back on the track ${respawns} times")
endif()

string(JSON player GET "${last}" time_used_s)
string(JSON opponents ERROR_VARIABLE none GET "${last}" opponents)
if(NOT none)
  string(JSON count LENGTH "${last}" opponents)
  math(EXPR lastIndex "${count} - 1")
  foreach(i RANGE ${lastIndex})
    string(JSON finished GET "${last}" opponents ${i} finished)
    string(JSON laps GET "${last}" opponents ${i} laps)
    string(JSON time GET "${last}" opponents ${i} time_s)
    string(JSON putBack GET "${last}" opponents ${i} respawns)
    if(NOT finished)
      message(FATAL_ERROR "level ${LEVEL}: opponent ${i} did not finish (${laps} laps)")
    endif()
    # Finishing only because it was put back on the track is not keeping to the road.
    if(NOT putBack EQUAL 0)
      message(FATAL_ERROR "level ${LEVEL}: opponent ${i} was put back on the track ${putBack} "
                          "times")
    endif()
    tenths("${time}" t)
    tenths("${player}" p)
    math(EXPR slow "${p} * 115 / 100")
    math(EXPR fast "${p} * 85 / 100")
    if(t GREATER slow OR t LESS fast)
      message(FATAL_ERROR "level ${LEVEL}: opponent ${i} took ${time} s against the player's "
                          "${player} s; the race is not contested")
    endif()
  endforeach()
endif()
