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
  target_link_libraries(${name} PRIVATE skyramp_options test_support ${ARG_DEPS} GTest::gtest
                        GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SKYRAMP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SKYRAMP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  # Parameterised cases are named by their suites' name generators; NO_PRETTY_VALUES keeps the
  # printed parameter (raw bytes, for a struct) out of the ctest name.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()

# Game folders, platform/, content/ and scenes/ build one library each from every .cpp in the
# folder, so several people can add files without editing a list; with RECURSE the library
# takes the .cpp files of the folder's subfolders too (scenes/, a folder per scene). Each
# links exactly what it uses: PUBLIC what its headers include, PRIVATE what only its sources
# include. Which folder may use which is the layer table of docs/architecture.md, checked
# over the includes by scripts/check-layers.sh.
#
# skyramp_folder_library(NAME [RECURSE] [PUBLIC deps...] [PRIVATE deps...])
function(skyramp_folder_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "PUBLIC;PRIVATE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// This folder has no sources yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC skyramp_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# skyramp_folder_tests(NAME DEPS ...): one test binary from every *_test.cpp in the folder (and
# its helpers), linked to the libraries it tests.
function(skyramp_folder_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  skyramp_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()
