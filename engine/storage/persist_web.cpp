#include <emscripten/emscripten.h>

#include "engine/storage/persist.h"

namespace sr {
namespace {

// Copies every IndexedDB-backed folder (the page mounts the data folder so) from memory to
// the database. Module.dataSync counts finished and failed copies for the page and its tests.
EM_JS(void, SyncToIndexedDb, (), {
  var s =
      Module.dataSync || (Module.dataSync = {running : false, again : false, done : 0, failed : 0});
  if (s.running) {
    s.again = true;
    return;
  }
  s.running = true;
  var run = function() {
    FS.syncfs(
        false, function(error) {
          if (error) {
            s.failed++;
            console.error("Saving the data folder to IndexedDB failed: " + error);
          } else {
            s.done++;
          }
          if (s.again) {
            s.again = false;
            run();
          } else {
            s.running = false;
          }
        });
  };
  run();
});

}  // namespace

void PersistWrites() {
  SyncToIndexedDb();
}

}  // namespace sr
