# Third-party libraries, all from Debian packages (scripts/install-deps.sh).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/SkyrampWebDeps.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 QUIET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Library headers are system headers: their warnings are not ours to fix.
foreach(t PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::BULLET PkgConfig::OPENAL
          PkgConfig::SQLITE3 PkgConfig::CURL PkgConfig::STB)
  get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    set_target_properties(${t} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  endif()
endforeach()

# The GL functions: libepoxy's loader (the browser build uses the GLES 3 headers instead).
add_library(skyramp_gl_api INTERFACE)
target_link_libraries(skyramp_gl_api INTERFACE PkgConfig::EPOXY)

if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
endif()

if(SKYRAMP_TESTS)
  find_package(GTest REQUIRED)
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
if(SKYRAMP_BENCH)
  find_package(benchmark REQUIRED)
endif()
