// Figures of the browser build, measured on this machine in one run:
//   download          the page's files gzipped (what a server sends compressed), per file and
//                     in all. Target under 3 MB.
//   first menu frame  from the start of the page's navigation to the first animation frame in
//                     which the menu shows, a first start in a fresh profile each run; median
//                     of --runs. Target under 3 s. The start-up scene shows for its own time
//                     before the menu loads; the first frame of the game (that scene) is
//                     timed beside it.
//   level fps         career level 0 at 1280x720 (device pixel ratio 1), the autopilot
//                     driving, frames the game ran per second over --seconds, in headless
//                     Chromium with WebGL 2 on SwiftShader; beside it the native game drawing
//                     the same level at the same size on Mesa (SDL's offscreen driver), and
//                     the ratio of the two. The page is held to the display's 60 Hz as a
//                     browser holds it; the native run is not held, so a ratio near
//                     60 / native is the cap, not the page.
// Figures never gate: the exit code is 1 only when a run could not be made at all.
//   node bench/bench_web.mjs [--runs N] [--seconds S] [--page build/web] [--game build/default/skyramp]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { needWebSocket, launch } from '../tests/web/devtools.mjs';
import { GamePage } from '../tests/web/game_page.mjs';
import { serve } from '../web/serve.mjs';

await needWebSocket();

const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const pageFolder = path.resolve(option('--page', path.join(root, 'build/web')));
const nativeGame = path.resolve(option('--game', path.join(root, 'build/default/skyramp')));
const runs = Math.max(1, Number(option('--runs', 3)));
const seconds = Math.max(2, Number(option('--seconds', 10)));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

if (!fs.existsSync(path.join(pageFolder, 'index.html'))) {
  console.error(`bench_web: no page in ${pageFolder}: build it with ./scripts/web.sh`);
  process.exit(1);
}

// Download size.
let gzipped = 0, raw = 0;
for (const name of fs.readdirSync(pageFolder).filter((n) => n.startsWith('index.')).sort()) {
  const bytes = fs.readFileSync(path.join(pageFolder, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gzipped += packed;
  console.log(`download ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, gzipped ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`download: ${(gzipped / 1e6).toFixed(2)} MB gzipped (${(raw / 1e6).toFixed(2)} MB as built); target under 3 MB`);

const { server, url } = await serve(pageFolder);

// Page load to the first menu frame, fresh profile each run.
const loads = [], firstFrames = [];
for (let i = 0; i < runs; ++i) {
  const browser = await launch({ width: 1280, height: 720 });
  try {
    const page = await browser.open('about:blank');
    // Armed before the page's own scripts: each animation frame asks whether the menu shows.
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
      (function watch() {
        requestAnimationFrame(function () {
          var running = window.Module && Module.calledRun && Module.frames() > 0;
          if (running && !window.firstFrame) window.firstFrame = performance.now();
          var d = running && Module.describe('Canvas/MainPanel');
          if (d && d.active) window.firstMenuFrame = performance.now();
          else watch();
        });
      })();` });
    await page.navigate(url + '?offline');
    const ms = await page.until('window.firstMenuFrame', { timeoutMs: 120000, everyMs: 50 });
    loads.push(ms / 1000);
    firstFrames.push((await page.eval('window.firstFrame')) / 1000);
  } finally {
    await browser.close();
  }
}
console.log(`first frame (start-up scene): median ${median(firstFrames).toFixed(2)} s`);
console.log(`first menu frame: ${loads.map((s) => s.toFixed(2)).join(', ')} s; median ${median(loads).toFixed(2)} s; target under 3 s`);

// Level fps in the browser.
let browserFps = 0;
{
  const browser = await launch({ width: 1280, height: 720 });
  try {
    const page = await browser.open(url + '?offline', { width: 1280, height: 720, scale: 1 });
    const game = new GamePage(page, 1280, 720);
    await game.untilActive('Canvas/Privacy/Card/Accept', 120000);
    await game.startLevel0();
    await game.autopilot();
    await new Promise((r) => setTimeout(r, 4000));  // the countdown, and the drive under way
    const first = await page.eval('[Module.frames(), performance.now()]');
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const last = await page.eval('[Module.frames(), performance.now()]');
    browserFps = (last[0] - first[0]) / ((last[1] - first[1]) / 1000);
  } finally {
    await browser.close();
  }
}
server.close();

// The same level natively: the same first start as a scenario, then frames as fast as they
// come. Two lengths of run; their difference leaves out start-up and teardown.
function nativeRun(frames) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'skyramp-bench-web-'));
  const scenario = path.join(data, 'drive.json');
  fs.writeFileSync(scenario, JSON.stringify({ steps: [
    { seconds: 3.5 }, { press: 'Canvas/Privacy/Card/Accept' }, { press: 'Canvas/MainPanel/Play' },
    { frames: 30 }, { press: 'Canvas/VehiclePanel/Select' }, { press: 'Canvas/ModePanel/Career' },
    { frames: 30 }, { press: 'Canvas/LevelPanel/Level0' }, { frames: 1 },
    { key_down: 'F8' }, { key_up: 'F8' }, { seconds: 5 }, { frames },
  ] }));
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(nativeGame, ['--offline', '--data-dir', data, '--scenario', scenario], {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, stdio: 'ignore',
    });
    child.on('error', reject);
    child.on('exit', (code) => {
      fs.rmSync(data, { recursive: true, force: true });
      if (code !== 0) reject(new Error(`native game exited with ${code}`));
      else resolve(Number(process.hrtime.bigint() - started) / 1e9);
    });
  });
}

let nativeFps = 0;
if (fs.existsSync(nativeGame)) {
  const extra = 600;
  const short = [], long = [];
  for (let i = 0; i < Math.max(runs, 3); ++i) {
    short.push(await nativeRun(60));
    long.push(await nativeRun(60 + extra));
  }
  nativeFps = extra / (median(long) - median(short));
} else {
  console.log(`level fps native: no native game at ${nativeGame} (cmake --build --preset default)`);
}
console.log(`level fps: browser ${browserFps.toFixed(1)}, native ${nativeFps ? nativeFps.toFixed(1) : '-'}` +
            (nativeFps ? `, browser/native ${(browserFps / nativeFps).toFixed(2)}` : '') +
            ` (1280x720, ${os.cpus().length} CPUs)`);
console.log(`web: download ${(gzipped / 1e6).toFixed(2)} MB gzipped, first menu frame ${median(loads).toFixed(2)} s, ` +
            `level fps ${browserFps.toFixed(1)}${nativeFps ? ` (${(browserFps / nativeFps).toFixed(2)} of native)` : ''}`);
