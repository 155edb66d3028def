# The fuzz entry points: tests/fuzz/<name>/fuzz_<name>.cpp, each defining
# LLVMFuzzerTestOneInput, with its seed corpus in <name>/seeds and every input that once
# crashed it in <name>/regressions.
#
# skyramp_fuzz_target(NAME FUZZ|REPLAY): with FUZZ, the libFuzzer binary fuzz_<name> (clang,
# the fuzz preset); with REPLAY, replay_<name>, a plain program that feeds every seed and
# regression file through the same entry point, registered as the ctest fuzz_replay_<name>.

set(SKYRAMP_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SKYRAMP_FUZZ_TARGETS descriptor settings vehicle_catalog scenario level_file)

function(skyramp_fuzz_target name mode)
  set(dir ${SKYRAMP_FUZZ_DIR}/${name})
  if(mode STREQUAL "FUZZ")
    set(target fuzz_${name})
    add_executable(${target} ${dir}/fuzz_${name}.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    set(target replay_${name})
    add_executable(${target} ${dir}/fuzz_${name}.cpp ${SKYRAMP_FUZZ_DIR}/replay_main.cpp)
    add_test(NAME fuzz_replay_${name} COMMAND ${target} ${dir}/seeds ${dir}/regressions)
    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
  target_link_libraries(${target} PRIVATE skyramp_options skyramp_app skyramp_content
                        skyramp_crosspromo skyramp_menus skyramp_platform)
endfunction()

# Every target whose sources are in place (the level file target waits for its loader).
function(skyramp_fuzz_targets mode)
  foreach(name IN LISTS SKYRAMP_FUZZ_TARGETS)
    skyramp_fuzz_target(${name} ${mode})
  endforeach()
endfunction()
