# Libraries of the browser build (the `web` preset, made by scripts/web.sh): SDL2, Bullet,
# SQLite and stb built for WebAssembly into SKYRAMP_WEB_PREFIX from Debian's source packages;
# fmt, nlohmann-json, GLM and CLI11 as headers from their Debian packages (linked there by the
# script); OpenAL, WebGL 2, fetch and IndexedDB from Emscripten itself. The targets have the
# names of the desktop ones, so the modules link the same way.
set(SKYRAMP_WEB_PREFIX "" CACHE PATH "Folder of the WebAssembly libraries (scripts/web.sh)")
if(NOT EXISTS "${SKYRAMP_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly libraries in \"${SKYRAMP_WEB_PREFIX}\": build with "
                      "./scripts/web.sh, which makes them first")
endif()
set(web_include "${SKYRAMP_WEB_PREFIX}/include")
set(web_lib "${SKYRAMP_WEB_PREFIX}/lib")

# skyramp_web_target(NAME [INCLUDE dir...] [LIBS lib...] [DEFINES def...] [LINK option...])
function(skyramp_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes ${web_include} ${ARG_INCLUDE})
  set(libs "")
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
    INTERFACE_LINK_OPTIONS "${ARG_LINK}")
endfunction()

find_package(Threads REQUIRED)
skyramp_web_target(fmt::fmt DEFINES FMT_HEADER_ONLY=1)
skyramp_web_target(nlohmann_json::nlohmann_json)
skyramp_web_target(CLI11::CLI11)
skyramp_web_target(PkgConfig::SDL2 INCLUDE ${web_include}/SDL2 LIBS SDL2)
skyramp_web_target(PkgConfig::BULLET INCLUDE ${web_include}/bullet
                   LIBS BulletDynamics BulletCollision LinearMath)
skyramp_web_target(PkgConfig::SQLITE3 LIBS sqlite3)
skyramp_web_target(PkgConfig::STB INCLUDE ${web_include}/stb LIBS stb)
skyramp_web_target(PkgConfig::OPENAL LINK -lopenal)
# WebGL 2 through the GLES 3 headers; there is no loader to link.
skyramp_web_target(skyramp_gl_api DEFINES SKYRAMP_GLES=1
                   LINK -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

# This clang finds the coroutine machinery under std::experimental (engine/core/coroutine.h)
# and says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
