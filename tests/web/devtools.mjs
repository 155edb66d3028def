// Headless Chromium driven through the DevTools protocol, over node's own WebSocket: the
// browser tests and benchmarks of the page use it. Nothing is downloaded: the browser is
// Debian's (chromium on PATH, or SKYRAMP_CHROMIUM), drawing WebGL 2 in software.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/// Re-runs this node with its WebSocket switched on when this node keeps it behind a flag
/// (node 20 and 21). Call first thing in a script; returns only when WebSocket is there.
export async function needWebSocket() {
  if (typeof WebSocket !== 'undefined') return;
  const { spawnSync } = await import('node:child_process');
  const run = spawnSync(process.execPath, ['--experimental-websocket', ...process.argv.slice(1)],
                        { stdio: 'inherit' });
  process.exit(run.status ?? 1);
}

export function findChromium() {
  if (process.env.SKYRAMP_CHROMIUM) return process.env.SKYRAMP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

/// Starts a headless browser with a fresh profile; resolves to a Browser. `width` x `height`
/// is the window (and so the page's) size in CSS pixels at a device pixel ratio of 1.
export async function launch({ width = 1280, height = 720, log = () => {} } = {}) {
  const chromium = findChromium();
  if (!chromium) throw new Error('no chromium found: install Debian\'s chromium or set SKYRAMP_CHROMIUM');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skyramp-chromium-'));
  const args = [
    '--headless', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    // No connections of the browser's own (updates, sync, lookups); the page reaches only
    // the loopback server.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--disable-default-apps', '--disable-domain-reliability',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    // WebGL 2 through ANGLE on SwiftShader, the CPU renderer shipped with Chromium.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // Sound only after a gesture, as on phones.
    '--autoplay-policy=user-gesture-required',
    // Frames keep coming while nothing is shown on a screen.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    `--window-size=${width},${height}`, '--force-device-scale-factor=1',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
  ];
  // Chromium refuses to start as root with its sandbox on; only then is it switched off.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.once('exit', (code) => reject(new Error(`chromium exited (${code}): ${text}`)));
  });
  child.stderr.on('data', (chunk) => log(String(chunk)));
  const socket = new WebSocket(endpoint);
  await new Promise((resolve, reject) => {
    socket.addEventListener('open', resolve, { once: true });
    socket.addEventListener('error', () => reject(new Error('no DevTools connection')),
                            { once: true });
  });
  return new Browser(child, socket, profile);
}

export class Browser {
  constructor(child, socket, profile) {
    this.child = child;
    this.socket = socket;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    socket.addEventListener('message', (event) => this.receive(JSON.parse(event.data)));
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  /// Sends one protocol command (to a page when `sessionId` is given); resolves to its result.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.socket.send(JSON.stringify(message));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  /// Opens a new tab at `url` with a viewport of `width` x `height` CSS pixels at `scale`
  /// device pixels each, as a touch screen; resolves to its Page once the page has loaded.
  async open(url, { width = 1280, height = 720, scale = 1 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: scale, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.navigate(url);
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {}
    this.socket.close();
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    // The browser's helper processes may still be writing the profile as they go.
    for (let attempt = 1; ; ++attempt) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        break;
      } catch (error) {
        if (attempt === 20) {
          console.error(`could not remove the browser profile ${this.profile}: ${error.message}`);
          break;
        }
        await new Promise((r) => setTimeout(r, 250));
      }
    }
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    browser.listeners.add((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.errors.push(d.exception?.description || d.text);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  /// Resolves once `method` arrives for this page (and `match` accepts its parameters).
  event(method, match = () => true, timeoutMs = 60000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.browser.listeners.delete(listener);
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const listener = (m) => {
        if (m.sessionId !== this.sessionId || m.method !== method || !match(m.params)) return;
        clearTimeout(timer);
        this.browser.listeners.delete(listener);
        resolve(m.params);
      };
      this.browser.listeners.add(listener);
    });
  }

  async navigate(url) {
    const loaded = this.event('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.event('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  /// The value of a JavaScript expression in the page (awaited when it is a promise).
  async eval(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) {
      throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    }
    return result.value;
  }

  /// Polls `expression` until it is truthy; resolves to its value.
  async until(expression, { timeoutMs = 60000, everyMs = 100, what = expression } = {}) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waited ${timeoutMs} ms for ${what}`);
      await new Promise((r) => setTimeout(r, everyMs));
    }
  }

  /// A tap with one finger at (x, y) CSS pixels from the top left: down, held, up.
  async tap(x, y, holdMs = 80) {
    await this.touch('touchStart', x, y);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.touch('touchEnd', x, y);
  }

  touch(type, x, y) {
    const points = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async key(type, key, code, keyCode) {
    await this.send('Input.dispatchKeyEvent', {
      type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
    });
  }

  /// The page as a PNG, as a Buffer.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}
