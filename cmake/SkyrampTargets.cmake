# Shared compile settings and helpers for the project's targets.
add_library(skyramp_options INTERFACE)
target_include_directories(skyramp_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(skyramp_options INTERFACE -Wall -Wextra -Wpedantic)
if(SKYRAMP_WERROR)
  target_compile_options(skyramp_options INTERFACE -Werror)
endif()
target_link_libraries(skyramp_options INTERFACE fmt::fmt Threads::Threads)

# skyramp_library(NAME SOURCES... [DEPS ...])
function(skyramp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC skyramp_options ${ARG_DEPS})
endfunction()

# skyramp_test(NAME SOURCES... [DEPS ...] [LABELS ...]): one GoogleTest binary whose cases
# ctest runs one by one, so the suite runs in parallel.
function(skyramp_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE skyramp_options ${ARG_DEPS} GTest::gtest GTest::gtest_main
                        GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SKYRAMP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SKYRAMP_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SKYRAMP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}"
                       TIMEOUT 300)
endfunction()
