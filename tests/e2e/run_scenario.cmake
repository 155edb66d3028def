# Runs one scenario against the game in a fresh, empty data folder:
#   cmake -DSKYRAMP=<game> -DSCENARIO=<file.json> -DDATA_DIR=<folder> -P run_scenario.cmake
# The folder is emptied first, so every run is a first start of the game.
foreach(var SKYRAMP SCENARIO DATA_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "run_scenario.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
execute_process(
  COMMAND ${SKYRAMP} --headless --offline --data-dir ${DATA_DIR} --scene 0 --scenario ${SCENARIO}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "scenario ${SCENARIO} failed (exit code ${code}); the game's log is "
                      "${DATA_DIR}/skyramp.log")
endif()
