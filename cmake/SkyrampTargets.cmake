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

# Game folders and platform/ build one library each from every .cpp in the folder, so several
# people can add files without editing a list. Links between them are made once all exist
# (skyramp_link_game_libraries), since game folders refer to one another. With RECURSE the
# library takes the .cpp files of the folder's subfolders too (scenes/, a folder per scene).
set(SKYRAMP_GAME_LIBS "" CACHE INTERNAL "")
function(skyramp_folder_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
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
  target_link_libraries(${name} PUBLIC skyramp_options)
  set(SKYRAMP_GAME_LIBS ${SKYRAMP_GAME_LIBS} ${name} CACHE INTERNAL "")
endfunction()

function(skyramp_link_game_libraries)
  set(engine_libs skyramp_core skyramp_input skyramp_storage skyramp_net skyramp_audio
      skyramp_render skyramp_render_gl skyramp_ui skyramp_physics)
  set(present "")
  foreach(lib IN LISTS engine_libs SKYRAMP_GAME_LIBS)
    if(TARGET ${lib})
      list(APPEND present ${lib})
    endif()
  endforeach()
  foreach(lib IN LISTS SKYRAMP_GAME_LIBS)
    set(others ${present})
    list(REMOVE_ITEM others ${lib})
    target_link_libraries(${lib} PUBLIC ${others} nlohmann_json::nlohmann_json)
    # Static libraries that refer to each other: let the linker pass over them again.
    set_property(TARGET ${lib} APPEND PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endforeach()
endfunction()

# skyramp_folder_tests(NAME): one test binary from every *_test.cpp in the folder, linked to
# every game library.
function(skyramp_folder_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  skyramp_test(${name} SOURCES ${sources} DEPS ${SKYRAMP_GAME_LIBS})
endfunction()
