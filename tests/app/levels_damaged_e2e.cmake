# The game with one damaged level file, end to end: a copy of the shipped assets in which the
# first "piece": "road" of level_06.json reads "raod", then a scenario against the real game
# using that copy (SKYRAMP_ASSETS), in a fresh data folder:
#   cmake -DSKYRAMP=<game> -DSCENARIO=<file.json> -DASSETS=<shipped assets> -DWORK=<folder>
#         -P levels_damaged_e2e.cmake
foreach(var SKYRAMP SCENARIO ASSETS WORK)
  if(NOT ${var})
    message(FATAL_ERROR "levels_damaged_e2e.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
file(COPY "${ASSETS}/" DESTINATION "${WORK}/assets")
set(level "${WORK}/assets/levels/level_06.json")
file(READ "${level}" text)
string(FIND "${text}" "\"piece\": \"road\"" at)
if(at LESS 0)
  message(FATAL_ERROR "level_06.json has no road piece to damage")
endif()
string(SUBSTRING "${text}" 0 ${at} head)
math(EXPR rest "${at} + 15")
string(SUBSTRING "${text}" ${rest} -1 tail)
file(WRITE "${level}" "${head}\"piece\": \"raod\"${tail}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "SKYRAMP_ASSETS=${WORK}/assets"
          "${SKYRAMP}" --headless --offline --data-dir "${WORK}/data" --scene 1
          --scenario "${SCENARIO}"
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "scenario ${SCENARIO} failed (exit code ${code}); the game's log is "
                      "${WORK}/data/skyramp.log")
endif()
