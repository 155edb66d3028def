// The browser build played in a real browser: headless Chromium (software WebGL 2) loads the
// page from a loopback server and, by injected touches, plays a first start through the
// menus to a completed level 0: the first tap starts sound and goes fullscreen, the pedal
// moves the vehicle, the level pauses when the page is hidden, there is no EXIT; then the
// page is reloaded, and its tab closed and another opened, and the progress must still be
// there.
//   node tests/web/browser_first_level.mjs BUILD_WEB_FOLDER [SCREENSHOT_FOLDER]
// Prints each step; exits 0 when every check held, 1 with the failing check otherwise, 77
// (skipped) when there is no page or browser and SKYRAMP_REQUIRE_WEB is not 1.
import fs from 'node:fs';
import path from 'node:path';

import { findChromium, needWebSocket, launch } from './devtools.mjs';
import { GamePage } from './game_page.mjs';
import { pictureDetail } from './png.mjs';
import { serve } from '../../web/serve.mjs';

await needWebSocket();

const folder = process.argv[2];
const shots = process.argv[3] || '';
// Without the page or a browser: a failure where they are required (./scripts/test.sh, CI),
// else a skip (ctest's code 77) that says what is missing.
const unable = (why) => {
  const required = process.env.SKYRAMP_REQUIRE_WEB === '1';
  console.error(`${required ? 'FAILED' : 'skipped'}: ${why}`);
  process.exit(required ? 1 : 77);
};
if (!folder || !fs.existsSync(path.join(folder, 'index.html')))
  unable(`no page in ${folder}: build it with ./scripts/web.sh`);
if (!findChromium()) unable('no chromium: ./scripts/install-deps.sh web installs it');
if (shots) fs.mkdirSync(shots, { recursive: true });

// The page's size in CSS pixels; a device pixel ratio of 2, as on a phone.
const width = 960, height = 540, scale = 2;
const started = Date.now();
const step = (text) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${text}`);
const check = (ok, text) => {
  if (!ok) throw new Error(text);
};

let page, game;
const active = GamePage.active;

async function picture(name) {
  const png = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), png);
  const d = pictureDetail(png);
  step(`screenshot ${name}: ${d.width}x${d.height}, ${d.colours} colours, spread ${d.spread.toFixed(1)}`);
  check(d.colours >= 40 && d.spread >= 8, `the ${name} screenshot is blank`);
}

// Hides the page as a switch to another tab does (headless pages are never hidden for real).
const setHidden = (hidden) => page.eval(`(() => {
  Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
  Object.defineProperty(document, 'visibilityState',
                        { value: '${hidden ? 'hidden' : 'visible'}', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
  return true;
})()`);

const { server, url } = await serve(folder);
const browser = await launch({ width, height });
let code = 0;
try {
  page = await browser.open(url + '?offline', { width, height, scale });
  game = new GamePage(page, width, height);
  step(`page loaded from ${url}`);
  await game.untilActive('Canvas/Privacy/Card/Accept', 90000);
  const screen = await game.describe('Canvas/Privacy');
  check(screen.screen[0] === width * scale && screen.screen[1] === height * scale,
        `the game draws ${screen.screen} pixels, not the page at its pixel ratio`);
  check((await game.describe('Canvas/MainPanel/Exit')).found === false, 'the page offers EXIT');
  // Headless Chromium lets sound start without a gesture; a phone's browser does not. Held
  // as a phone holds it until the first touch.
  check(await page.eval(`AL.currentCtx.audioCtx.suspend().then(() => Module.soundState())`) === 'suspended',
        'sound could not be held back');
  await picture('1-first-start');

  // Downloads go through the page's fetch, with the game's limits and errors.
  const fetched = (u, max) => page.eval(`Module.fetchThroughGame(${JSON.stringify(u)}, ${max})`);
  const indexSize = fs.statSync(path.join(folder, 'index.html')).size;
  const good = await fetched(url + 'index.html', 1 << 20);
  check(good.ok && good.status === 200 && good.bytes === indexSize, `a download failed: ${JSON.stringify(good)}`);
  const missing = await fetched(url + 'no-such-file', 1 << 20);
  check(!missing.ok && missing.error === 'HTTP 404', `a missing file: ${JSON.stringify(missing)}`);
  const large = await fetched(url + 'index.wasm', 1000);
  check(!large.ok && large.error === 'response larger than 1000 bytes', `over the cap: ${JSON.stringify(large)}`);
  const outside = await fetched('http://example.com/', 1000);
  check(!outside.ok && outside.error === 'offline', `offline: ${JSON.stringify(outside)}`);
  step('downloads: a file, a missing one, one over the cap and an outside host as the game sees them');

  await game.startLevel0(step);
  const sound = await page.eval('Module.soundState()');
  step(`sound after the first touches: ${sound}`);
  check(sound === 'running', `sound did not start on the first touch (${sound})`);
  check(await page.eval('!!document.fullscreenElement'), 'the first tap did not go fullscreen');
  const canvas = await page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]');
  check(canvas[0] === width * scale && canvas[1] === height * scale,
        `the canvas is ${canvas} pixels in fullscreen, not the screen at its pixel ratio`);
  step('the level is running');

  // Drive by touch: hold the accelerator.
  const gas = await game.centre('Canvas/HUD/DrivingHud/Accelerator');
  await page.touch('touchStart', gas.x, gas.y);
  await new Promise((r) => setTimeout(r, 2500));
  const speed = (await game.describe('Canvas/HUD/DrivingHud/Speedometer')).text;
  await picture('2-driving');
  await page.touch('touchEnd', gas.x, gas.y);
  step(`speedometer with the pedal held: ${speed}`);
  check(/[1-9]/.test(speed ?? ''), `the vehicle did not move on the pedal: "${speed}"`);

  // Hidden, the level pauses at once; back, the player resumes it.
  await setHidden(true);
  check(await page.eval(active('Canvas/PausePanel')), 'hiding the page did not pause the level');
  await setHidden(false);
  step('hiding the page paused the level');
  await game.tap('Canvas/PausePanel/Card/Resume');
  await game.untilActive('Canvas/PausePanel', 60000, false);

  // The rest of the way on the autopilot.
  await game.autopilot();
  await page.until(active('Canvas/MissionComplete'), { what: 'level 0 to be completed', timeoutMs: 300000, everyMs: 500 });
  step('level 0 complete');
  await new Promise((r) => setTimeout(r, 1500));
  await picture('3-complete');
  const coins = await game.stored('Coins');
  const unlocked = await game.stored('Mode0LevelsUnlocked');
  step(`stored: Coins ${coins}, Mode0LevelsUnlocked ${unlocked}`);
  check(unlocked === 1 && coins > 0, 'the completed level was not stored');
  await game.tap('Canvas/MissionComplete/Card/Buttons/Home');
  await game.untilActive('Canvas/MainPanel/Play', 90000);

  // Everything stored has reached IndexedDB, then the page starts again.
  await page.until(`Module.dataSync && !Module.dataSync.running && Module.dataSync.done > 0 && Module.dataSync.failed === 0`,
                   { what: 'the data folder to be copied to IndexedDB' });
  const kept = { coins: await game.stored('Coins'), unlocked: await game.stored('Mode0LevelsUnlocked') };
  step(`stored before the reload: Coins ${kept.coins}, Mode0LevelsUnlocked ${kept.unlocked}`);
  await page.reload();
  step('page reloaded');
  await game.untilActive('Canvas/MainPanel/Play', 90000);
  check(!(await page.eval(active('Canvas/Privacy'))), 'the privacy notice came back after the reload');
  const back = { coins: await game.stored('Coins'), unlocked: await game.stored('Mode0LevelsUnlocked') };
  check(back.coins === kept.coins && back.unlocked === kept.unlocked,
        `the progress was lost on the reload: now ${JSON.stringify(back)}`);
  const shown = (await game.describe('Canvas/MainPanel/Coins')).text;
  check(shown === String(kept.coins), `the menu shows ${shown} coins, not ${kept.coins}`);
  await picture('4-after-reload');

  // The tab closed and a new one opened: the progress is the browser's, not the page's.
  const thrown = [...page.errors];
  await browser.send('Target.closeTarget', { targetId: page.targetId });
  page = await browser.open(url + '?offline', { width, height, scale });
  game = new GamePage(page, width, height);
  await game.untilActive('Canvas/MainPanel/Play', 90000);
  const reopened = { coins: await game.stored('Coins'), unlocked: await game.stored('Mode0LevelsUnlocked') };
  check(reopened.coins === kept.coins && reopened.unlocked === kept.unlocked,
        `the progress was lost with the closed tab: now ${JSON.stringify(reopened)}`);
  step('a new tab after the old one was closed has the progress');
  thrown.push(...page.errors);
  check(thrown.length === 0, `the page threw: ${thrown.join('; ')}`);
  step('passed');
} catch (error) {
  code = 1;
  console.error(`FAILED: ${error.message}`);
  if (page) {
    console.error('last lines of the game:\n  ' + page.console.slice(-25).join('\n  '));
    if (shots) fs.writeFileSync(path.join(shots, 'failure.png'), await page.screenshot().catch(() => Buffer.alloc(0)));
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
