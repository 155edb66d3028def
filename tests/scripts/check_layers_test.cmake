# The layer check on a small tree with the real table: each include below is one case, found
# or let through as the table says.
#   cmake -DSCRIPT=<check-layers.sh> -DDOC=<architecture.md> -DWORK=<folder> -P this
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/docs")
file(COPY "${DOC}" DESTINATION "${WORK}/docs")

# file | include line | the line the check must print, or "ok" when it must say nothing
set(cases
  "gameplay/a.cpp|#include \"saved/saved_state.h\"|ok"
  "gameplay/a.cpp|#include \"platform/vehicle_physics.h\"|ok"
  "gameplay/b.cpp|#include \"cameras/camerroate.h\"|gameplay/ may not use cameras/"
  "vehicles/c.h|#include \"menus/main_menu.h\"|vehicles/ may not use menus/"
  "ads/d.cpp|#include \"gameplay/game_manager.h\"|ads/ may not use gameplay/"
  "crosspromo/e.cpp|#include \"ads/data_qx.h\"|crosspromo/ may not use ads/"
  "menus/f.cpp|#include \"engine/storage/kv_store.h\"|ok"
  "platform/g.cpp|#include \"saved/saved_keys.h\"|platform/ may not use saved/"
  "engine/core/h.cpp|#include \"engine/render/mesh.h\"|engine/core/ may not use engine/render/"
  "engine/render/i.cpp|#include \"engine/input/input.h\"|ok"
  "content/j.cpp|#include \"scenes/game_scenes.h\"|content/ may not use scenes/"
  "scenes/menu/k.cpp|#include \"crosspromo/promo_reveal.h\"|ok"
  "cameras/l.cpp|#include \"tests/support/world.h\"|which is in no folder of the layer table"
  "menus/m.cpp|#include \"local.h\"|name headers by their path from the repository root"
  "vehicles/n.cpp|#include <SDL.h>|SDL2 headers belong in engine/render only"
  "gameplay/o.cpp|#include <BulletDynamics/Dynamics/btRigidBody.h>|Bullet headers belong in engine/physics only"
  "menus/p.cpp|  #  include <sqlite3.h>|SQLite headers belong in engine/storage only"
  "platform/q.cpp|#include <curl/curl.h>|libcurl headers belong in engine/net only"
  "ads/r.cpp|#include <AL/al.h>|OpenAL headers belong in engine/audio only"
  "cameras/s.cpp|#include <epoxy/gl.h>|libepoxy headers belong in engine/render only"
  "engine/ui/t.cpp|#include <stb_image.h>|stb headers belong in engine/render only"
  "engine/render/u.cpp|#include <stb_image.h>|ok"
  "gameplay/v.cpp|#include <fmt/format.h>|ok"
  "newfolder/w.cpp|#include \"engine/core/log.h\"|the folder newfolder/ is not in the layer table")
set(expected "")
set(allowed "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  list(GET parts 2 says)
  file(APPEND "${WORK}/${path}" "${line}\n")
  if(says STREQUAL "ok")
    list(APPEND allowed "${path}")
  else()
    list(APPEND expected "${path}|${says}")
  endif()
endforeach()

execute_process(COMMAND bash "${SCRIPT}" "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE code)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "the check exited ${code}, not 1:\n${out}${err}")
endif()
foreach(e IN LISTS expected)
  string(REPLACE "|" ";" parts "${e}")
  list(GET parts 0 path)
  list(GET parts 1 says)
  string(REGEX MATCH "${path}[^\n]*${says}" hit "${out}")
  if(NOT hit)
    message(FATAL_ERROR "no line for ${path} saying \"${says}\":\n${out}")
  endif()
endforeach()
foreach(path IN LISTS allowed)
  if(out MATCHES "${path}")
    message(FATAL_ERROR "${path} only includes what the table allows, yet:\n${out}")
  endif()
endforeach()
list(LENGTH expected n)
if(NOT out MATCHES "check-layers: ${n} include\\(s\\) outside")
  message(FATAL_ERROR "expected ${n} findings:\n${out}")
endif()
