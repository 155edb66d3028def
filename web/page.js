// The page's side of the game, run before the game's own JavaScript: the command line, the
// data folder on IndexedDB, sound and fullscreen on the first touch, and a few queries into
// the running game (Module.describe, Module.stored, Module.frames, Module.fetchThroughGame)
// for the page's tests and benchmarks, and the console.
(function () {
  var params = new URLSearchParams(location.search);
  var status = document.getElementById('status');

  // The game's command line: its saved state in /data; "?offline" keeps web requests on
  // loopback hosts (the page's tests).
  Module.arguments = ['--data-dir', '/data'];
  if (params.has('offline')) Module.arguments.push('--offline');
  Module.canvas = document.getElementById('canvas');

  Module.setStatus = function (text) {
    if (!status) return;
    status.textContent = text || '';
    status.style.display = text ? 'flex' : 'none';
  };
  Module.onRuntimeInitialized = function () { Module.setStatus(''); };
  Module.onAbort = function (what) { Module.setStatus('The game stopped: ' + what); };

  // The data folder lives in memory over IndexedDB: loaded before the game starts, written
  // back by the game after each save (Module.dataSync counts those copies).
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('data-folder');
    FS.syncfs(true, function (error) {
      Module.dataLoaded = !error;
      if (error) console.error('Loading saved state from IndexedDB failed: ' + error);
      removeRunDependency('data-folder');
    });
  });

  // Browsers start sound only after a gesture, and phones count a touch once it ends.
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') {
        context.audioCtx.resume();
      }
    }
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });
  Module.soundState = function () {
    if (typeof AL === 'undefined' || !AL.currentCtx) return 'none';
    return AL.currentCtx.audioCtx.state;
  };

  // Fullscreen and landscape on the first tap, where the browser allows them.
  function fullscreenOnTap(event) {
    if (event.pointerType !== 'touch') return;
    document.removeEventListener('pointerup', fullscreenOnTap, true);
    var page = document.documentElement;
    if (!page.requestFullscreen || document.fullscreenElement) return;
    page.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('landscape').catch(function () {});
      }
    }).catch(function () {});
  }
  document.addEventListener('pointerup', fullscreenOnTap, true);

  Module.describe = function (path) {
    return JSON.parse(Module.ccall('skyramp_describe', 'string', ['string'], [path]));
  };
  Module.stored = function (key) {
    return JSON.parse(Module.ccall('skyramp_stored', 'string', ['string'], [key]));
  };
  Module.frames = function () { return Module.ccall('skyramp_frames', 'number', [], []); };
  // A download through the game's own web requests; resolves to its outcome.
  Module.fetchThroughGame = function (url, maxBytes, timeoutMs) {
    var id = Module.ccall('skyramp_request', 'number', ['string', 'number', 'number'],
                          [url, maxBytes || 1048576, timeoutMs || 10000]);
    return new Promise(function (resolve) {
      (function poll() {
        var result = JSON.parse(Module.ccall('skyramp_request_result', 'string', ['number'], [id]));
        if (result.done) resolve(result);
        else setTimeout(poll, 20);
      })();
    });
  };
})();
