#!/usr/bin/env node
// Plays the web build in headless Chromium through chromedriver and checks what a player would
// notice: the page draws, an autoplayed wash ends with exit code 0, the screens are real pictures,
// nothing logs an error or fails to load, and settings survive a reload. Frame rate and download
// sizes are measured and printed, never judged.
//   node web/browser_test.mjs [--dir build-web] [--timeout 240] [--chromium PATH] [--chromedriver PATH]
// Exits 0 when every check passed, 1 naming each failure, 2 for bad options or a missing build.
// Chromedriver, Chromium and the file server are always stopped at the end, also on failure,
// time-out or Ctrl-C.

import { spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { createWriteStream, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { startServer } from './serve.mjs';
import { WebDriver } from './webdriver.mjs';
import { checkPicture, decodePng } from './png.mjs';

const VIEW = { width: 1280, height: 720 };
const POLL_MS = 200;
// Settle times from the game's own screens: the washing bay is empty for its first seconds while
// the vehicle and tools come in, and the clean vehicle takes a few seconds to drive into the finish.
const SHOTS = [
  { name: 'menu.png', scene: 'MainMenu', settleMs: 1000 },
  { name: 'washing.png', scene: 'Washing', settleMs: 8000 },
  { name: 'finish.png', scene: 'Finish', settleMs: 4000 },
];
const BUILD_FILES = ['carwash.js', 'carwash.wasm', 'carwash.data'];
// Installed before any page script runs (and again on every reload): keeps console.error and
// console.warn calls, uncaught errors, rejected promises and elements that failed to load, for the
// test to read before it leaves the page.
const HOOKS = `(() => {
  if (window.__cwErrors) return;
  const errors = window.__cwErrors = [];
  const warnings = window.__cwWarnings = [];
  const CAP = 500;
  const keep = (list, item) => { if (list.length < CAP) list.push(item); else list.dropped = (list.dropped || 0) + 1; };
  const show = (a) => {
    if (a instanceof Error) return a.stack || String(a);
    if (typeof a === 'object' && a !== null) { try { return JSON.stringify(a); } catch (e) { return String(a); } }
    return String(a);
  };
  // The game's own log lines start with their level ("[info] ..."); they count at that level.
  const levelOf = (text, fallback) => {
    const m = /^\\[(info|warning|error|critical)\\]/.exec(text);
    return m ? (m[1] === 'critical' ? 'error' : m[1]) : fallback;
  };
  for (const [name, fallback] of [['error', 'error'], ['warn', 'warning']]) {
    const original = console[name];
    console[name] = function (...args) {
      const text = args.map(show).join(' ');
      const level = levelOf(text, fallback);
      if (level === 'error') keep(errors, { kind: 'console.' + name, text });
      else if (level === 'warning') keep(warnings, 'console.' + name + ': ' + text);
      return original.apply(this, args);
    };
  }
  addEventListener('error', (e) => {
    const t = e.target;
    if (t && t !== window && (t.src || t.href)) keep(errors, { kind: 'failed to load', text: String(t.src || t.href) });
    else keep(errors, { kind: 'uncaught exception', text: (e.error && e.error.stack) || (e.message + ' at ' + e.filename + ':' + e.lineno) });
  }, true);
  addEventListener('unhandledrejection', (e) => {
    const r = e.reason;
    keep(errors, { kind: 'unhandled rejection', text: String((r && r.stack) || r) });
  });
})();`;

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
const mb = (n) => `${(n / 1048576).toFixed(2)} MiB`;

class Usage extends Error {}

function parseArgs(argv) {
  const opts = {
    dir: 'build-web',
    timeout: 240,
    chromium: process.env.CHROMIUM ?? '/usr/bin/chromium',
    chromedriver: process.env.CHROMEDRIVER ?? '/usr/bin/chromedriver',
  };
  for (let i = 0; i < argv.length; i++) {
    let [name, value] = argv[i].split(/=(.*)/s, 2);
    const key = name.replace(/^--/, '');
    if (!name.startsWith('--') || !(key in opts)) {
      throw new Usage(`unknown option ${argv[i]} (use --dir, --timeout, --chromium, --chromedriver)`);
    }
    if (value === undefined) {
      value = argv[++i];
      if (value === undefined) throw new Usage(`${name} needs a value`);
    }
    if (key === 'timeout') {
      if (!/^\d+(\.\d+)?$/.test(value) || Number(value) <= 0) throw new Usage(`--timeout must be a positive number of seconds, not ${JSON.stringify(value)}`);
      opts.timeout = Number(value);
    } else {
      opts[key] = value;
    }
  }
  return opts;
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

// Processes whose command line holds `needle` (our own profile folder: only Chromium processes
// this run started can have it).
function pidsWith(needle) {
  const pids = [];
  let entries = [];
  try { entries = readdirSync('/proc'); } catch { return pids; }
  for (const e of entries) {
    if (!/^\d+$/.test(e) || Number(e) === process.pid) continue;
    try {
      if (readFileSync(`/proc/${e}/cmdline`, 'latin1').includes(needle)) pids.push(Number(e));
    } catch { /* gone already */ }
  }
  return pids;
}

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

class Run {
  constructor(opts) {
    this.opts = opts;
    this.failures = [];
    this.notes = [];
    this.warnings = [];
    this.errorsSeen = [];
    this.server = null;
    this.driver = null;
    this.wd = null;
    this.temp = mkdtempSync(join(tmpdir(), 'carwash-webtest-'));
    this.profile = join(this.temp, 'profile');
    this.hooks = false;
    this.stopping = null;
  }

  // Runs a WebDriver call on the page. Once one has gone unanswered the page is stuck (a busy loop
  // blocks chromedriver too), so every later call fails at once instead of waiting again.
  async guard(call) {
    if (this.hung) throw new Error(`the page stopped answering (${this.hung})`);
    try {
      return await call();
    } catch (e) {
      if (e.timedOut) this.hung = e.message;
      throw e;
    }
  }

  exec(script, args) {
    return this.guard(() => this.wd.execute(script, args));
  }

  fail(check, detail) {
    this.failures.push(`${check}: ${detail}`);
    console.log(`  FAIL ${check}: ${detail}`);
  }

  line(text) {
    console.log(`  ${text}`);
  }

  // Polls `script` in the page until it returns a truthy value or `ms` pass; returns the value or
  // throws naming what it waited for (with the last error the page gave, if any).
  async waitFor(what, script, ms) {
    const end = Date.now() + ms;
    let lastError = null;
    while (Date.now() < end) {
      try {
        const v = await this.exec(script);
        if (v) return v;
      } catch (e) {
        lastError = e.message;
        if (this.hung) break;
      }
      await sleep(POLL_MS);
    }
    if (this.hung) throw new Error(`${what}: the page stopped answering (${this.hung})`);
    throw new Error(`${what} not within ${ms / 1000} s${lastError ? ` (last error: ${lastError})` : ''}`);
  }

  // The errors and warnings the hooks and the browser log gathered on the page now shown.
  async collect(where) {
    if (this.hung) return;
    try {
      const got = await this.exec(
        'const e = window.__cwErrors || null, w = window.__cwWarnings || [];' +
        'const out = { errors: e && e.splice(0), warnings: w.splice(0), dropped: (e && e.dropped) || 0 };' +
        'if (e) e.dropped = 0; return out;');
      if (got.errors === null) {
        if (this.hooks) this.fail('errors', `the error hooks were missing on ${where}`);
      } else {
        for (const e of got.errors) this.errorsSeen.push(`${where}: ${e.kind}: ${e.text}`);
        if (got.dropped) this.errorsSeen.push(`${where}: ${got.dropped} more errors not kept`);
      }
      for (const w of got.warnings) this.warnings.push(`${where}: ${w}`);
    } catch (e) {
      this.notes.push(`could not read the page's error hooks on ${where}: ${e.message}`);
    }
    try {
      for (const entry of await this.wd.browserLog()) {
        // Console calls are in the hooks' record already, with the game's own levels.
        if (this.hooks && entry.source === 'console-api') continue;
        if (/\/favicon\.ico\b/.test(entry.message)) continue; // asked for by the browser, not the page
        const text = `${where}: browser log (${entry.source}): ${entry.message}`;
        if (entry.level === 'SEVERE') this.errorsSeen.push(text);
        else if (entry.level === 'WARNING') this.warnings.push(text); // WebGL misuse shows here
      }
    } catch (e) {
      if (!this.noBrowserLog) this.notes.push(`chromedriver offers no browser log: ${e.message}`);
      this.noBrowserLog = true;
    }
  }

  async sizes() {
    let raw = 0, packed = 0;
    const parts = [];
    for (const f of BUILD_FILES) {
      const path = join(this.opts.dir, f);
      if (!existsSync(path)) {
        this.fail('build', `${path} is missing`);
        continue;
      }
      const bytes = readFileSync(path);
      const gz = gzipSync(bytes).length;
      raw += bytes.length;
      packed += gz;
      parts.push(`${f} ${kb(bytes.length)} (gzip ${kb(gz)})`);
    }
    this.line(`sizes: ${parts.join(', ')}`);
    this.line(`sizes: js + wasm + data ${mb(raw)} raw, ${mb(packed)} gzip`);
  }

  async startDriver() {
    const port = await freePort();
    const logFile = join(this.temp, 'chromedriver.log');
    const out = createWriteStream(logFile);
    // Its own process group, so the end of the run can stop it with everything it started.
    this.driver = spawn(this.opts.chromedriver, [`--port=${port}`, `--log-path=${logFile}`], {
      stdio: ['ignore', 'pipe', 'pipe'], detached: true,
    });
    this.driver.stdout.pipe(out);
    this.driver.stderr.pipe(out);
    let exited = null, spawnError = null;
    this.driver.once('exit', (code, signal) => { exited = signal ?? code; });
    this.driver.once('error', (e) => { spawnError = e; });
    this.wd = new WebDriver(`http://127.0.0.1:${port}`);
    const end = Date.now() + 20000;
    while (Date.now() < end) {
      if (spawnError) throw new Error(`cannot start ${this.opts.chromedriver}: ${spawnError.message}`);
      if (exited !== null) throw new Error(`chromedriver exited (${exited}) before it was ready`);
      try {
        if ((await this.wd.status())?.ready) return;
      } catch { /* not listening yet */ }
      await sleep(100);
    }
    throw new Error('chromedriver was not ready within 20 s');
  }

  async openBrowser() {
    const args = [
      '--headless=new',
      // Software WebGL: without this Chromium falls back to SwiftShader on its own but logs a
      // deprecation warning on every page.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-quic',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-dev-shm-usage',
      `--window-size=${VIEW.width},${VIEW.height}`,
      `--user-data-dir=${this.profile}`,
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium refuses to run as root with it
    const caps = await this.wd.newSession({
      browserName: 'chrome',
      pageLoadStrategy: 'normal',
      // Below this client's own limits per call, so chromedriver answers with the reason first.
      timeouts: { pageLoad: 50000, script: 20000 },
      'goog:chromeOptions': { binary: this.opts.chromium, args },
      'goog:loggingPrefs': { browser: 'ALL' },
    });
    this.line(`browser: Chromium ${caps.browserVersion ?? '?'}, chromedriver ${String(caps.chrome?.chromedriverVersion ?? '?').split(' ')[0]}`);
    try {
      await this.wd.cdp('Page.addScriptToEvaluateOnNewDocument', { source: HOOKS });
      this.hooks = true;
    } catch (e) {
      this.fail('errors', `cannot install the error hooks through chromedriver's CDP bridge: ${e.message}`);
    }
    // Headless Chromium keeps room for window decorations: grow the window until the page itself
    // has the size a player's 1280x720 window shows.
    const inner = await this.exec('return [innerWidth, innerHeight]');
    if (inner[0] !== VIEW.width || inner[1] !== VIEW.height) {
      await this.wd.setWindowRect({ width: 2 * VIEW.width - inner[0], height: 2 * VIEW.height - inner[1] });
    }
  }

  // Opens `url` (or waits on the page just reloaded when null) until it reports its first frame.
  async firstFrame(url, where) {
    const started = Date.now();
    if (url !== null) await this.guard(() => this.wd.navigate(url));
    try {
      await this.waitFor('window.carwash', 'return typeof window.carwash === "object" && window.carwash !== null', 15000);
    } catch {
      this.noApi = true;
      throw new Error(`${where} has no window.carwash 15 s after it loaded`);
    }
    const ms = await this.waitFor(`first frame on ${where}`,
      'const c = window.carwash; return c && typeof c.firstFrameMs === "number" ? c.firstFrameMs : null', 120000);
    return { ms, wallMs: Date.now() - started };
  }

  async checkLoad() {
    const { ms, wallMs } = await this.firstFrame(this.server.url, 'the page');
    this.line(`first frame: ${ms.toFixed(0)} ms after navigation start (${wallMs} ms as the test saw it)`);
    try {
      const loads = await this.exec(
        'return performance.getEntriesByType("resource").filter((e) => /carwash\\.(js|wasm|data)$/.test(e.name))' +
        '.map((e) => [e.name.replace(/.*\\//, ""), Math.round(e.duration), e.transferSize])');
      if (loads.length) this.line(`loads: ${loads.map(([n, ms, bytes]) => `${n} ${ms} ms (${kb(bytes)} sent)`).join(', ')}`);
    } catch (e) {
      this.notes.push(`no resource timings: ${e.message}`);
    }
    const f0 = await this.exec('return window.carwash.frames');
    try {
      await this.waitFor('frames after the first', `return window.carwash.frames > ${Number(f0) + 2}`, 10000);
    } catch (e) {
      this.fail('first frame', `the page drew ${f0} frames and then stopped`);
    }
    await this.collect('the page');
  }

  async checkSettings() {
    if (this.noApi) return this.fail('settings', 'not tried: the page has no window.carwash');
    const key = 'webtest.probe';
    const value = `v-${randomUUID()}`;
    const ok = await this.exec('return window.carwash.setSetting(arguments[0], arguments[1])', [key, value]);
    if (ok !== true) return this.fail('settings', `setSetting(${key}, ...) returned ${JSON.stringify(ok)}`);
    const back = await this.exec('return window.carwash.setting(arguments[0])', [key]);
    if (back !== value) return this.fail('settings', `setting(${key}) right after the write read ${JSON.stringify(back)}`);
    try {
      await this.waitFor('settingsSynced()', 'return window.carwash.settingsSynced() === true', 20000);
    } catch (e) {
      return this.fail('settings', e.message);
    }
    await this.collect('the page');
    await this.exec('window.__cwBeforeReload = true');
    const started = Date.now();
    await this.guard(() => this.wd.refresh());
    if (await this.exec('return window.__cwBeforeReload === true')) {
      return this.fail('settings', 'the page did not reload');
    }
    const { ms } = await this.firstFrame(null, 'the reloaded page');
    const after = await this.exec('return window.carwash.setting(arguments[0])', [key]);
    if (after !== value) this.fail('settings', `wrote ${JSON.stringify(value)} to ${key}, read ${JSON.stringify(after)} after the reload`);
    else this.line(`settings: ${key} kept across a reload (first frame again after ${ms.toFixed(0)} ms, reload took ${Date.now() - started} ms)`);
    await this.collect('the reloaded page');
  }

  async grab(name, scene) {
    try {
      const bytes = await this.guard(() => this.wd.screenshot());
      writeFileSync(join(this.shots, name), bytes);
      return bytes;
    } catch (e) {
      this.fail('screenshots', `${name} (${scene}): ${e.message}`);
      return null;
    }
  }

  judge(name, scene, bytes) {
    const file = join(this.shots, name);
    const { stats, problem } = checkPicture(bytes);
    if (problem) this.fail('screenshots', `${file} (${scene}) is not a real picture: ${problem}`);
    else this.line(`shot: ${file} ${stats.width}x${stats.height}, ${stats.distinct} colours, commonest ${(stats.topShare * 100).toFixed(1)} %`);
  }

  // One finger and the mouse work as on a desktop: in the finger-paint showcase a tap opens it, and
  // a touch drag and a mouse drag each leave paint along their own path, and none between them.
  async checkInput() {
    const page = (x, y) => ({ x: (x * VIEW.width) / 1920, y: (y * VIEW.height) / 1080 }); // screen px, top left
    const cdp = (cmd, params) => this.guard(() => this.wd.cdp(cmd, params));
    const frames = async (n) => {
      const f0 = await this.exec('return window.carwash.frames');
      await this.waitFor(`${n} more frames`, `return window.carwash.frames >= ${Number(f0) + n}`, 10000);
    };
    const touch = async (points) => {
      await cdp('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
      for (const p of points.slice(1)) {
        await frames(1);
        await cdp('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
      }
      await frames(1);
      await cdp('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await frames(2);
    };
    const mouse = async (points) => {
      const at = (type, p, buttons) => cdp('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button: 'left', buttons, clickCount: 1 });
      await at('mouseMoved', points[0], 0);
      await at('mousePressed', points[0], 1);
      for (const p of points.slice(1)) {
        await frames(1);
        await at('mouseMoved', p, 1);
      }
      await frames(1);
      await at('mouseReleased', points[points.length - 1], 0);
      await frames(2);
    };
    const shot = async () => decodePng(await this.guard(() => this.wd.screenshot()));
    // Any pixel changed within a few rows of screen row y, at screen x from x0 to x1.
    const changed = (a, b, x0, x1, y) => {
      let n = 0;
      const p = page(0, y).y | 0;
      for (let yy = p - 4; yy <= p + 4; yy++) {
        for (let x = page(x0, 0).x | 0; x <= (page(x1, 0).x | 0); x++) {
          const i = (yy * a.width + x) * 4;
          if (Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) + Math.abs(a.pixels[i + 2] - b.pixels[i + 2]) > 30) n++;
        }
      }
      return n;
    };
    const line = (y) => Array.from({ length: 9 }, (_, k) => page(760 + k * 90, y));

    await this.firstFrame(`${this.server.url}?scene=showcase`, 'the showcase page');
    await this.waitFor('the showcase menu', 'return window.carwash.scene === "showcase"', 15000);
    await frames(10);
    await cdp('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await touch([page(760, 240)]); // "Finger paint"
    await this.waitFor('the finger-paint showcase after a tap on its button', 'return window.carwash.scene === "showcase-paint"', 10000);
    await frames(20);
    const before = await shot();
    await touch(line(420));
    await cdp('Emulation.setTouchEmulationEnabled', { enabled: false });
    await mouse(line(700));
    const after = await shot();
    if (before.width !== after.width || before.height !== after.height) throw new Error('the screenshots changed size');
    const byTouch = changed(before, after, 800, 1500, 420);
    const byMouse = changed(before, after, 800, 1500, 700);
    const between = changed(before, after, 800, 1500, 560);
    if (!byTouch) this.fail('input', 'a touch drag across the finger-paint canvas left no paint');
    if (!byMouse) this.fail('input', 'a mouse drag across the finger-paint canvas left no paint');
    if (between) this.fail('input', `${between} pixels changed between the two strokes, where neither went`);
    if (byTouch && byMouse && !between) this.line(`input: a tap opened the finger-paint showcase; a touch drag painted ${byTouch} pixels, a mouse drag ${byMouse}, none between them`);
    await this.checkBars();
    await this.checkBackAndFullscreen();
    await this.checkSoundStart(touch, page);
    mkdirSync(join(this.opts.dir, 'shots'), { recursive: true });
    writeFileSync(join(this.opts.dir, 'shots', 'input.png'), await this.guard(() => this.wd.screenshot()));
    await this.collect('the showcase page');
  }

  // Browsers hold sound back until the player's first gesture: on the game's first screen (the
  // consent question, or the menu once it was answered), whose music is playing, the first tap (on
  // the sky, where it does nothing else) must start it.
  async checkSoundStart(touch, page) {
    await this.firstFrame(this.server.url, 'the menu page');
    await this.waitFor('the first screen', 'return ["Start", "MainMenu"].includes(window.carwash.scene)', 30000);
    const state = 'const a = window.Module && Module.SDL2 && Module.SDL2.audioContext; return a ? a.state : null';
    const before = await this.waitFor('the menu\'s sound device', state, 15000).catch(() => null);
    await touch([page(1300, 120)]);
    let after = null;
    try {
      after = await this.waitFor('sound running after the first tap', state.replace('a.state :', 'a.state === "running" && a.state :'), 5000);
    } catch {
      after = await this.exec(state);
    }
    if (after !== 'running') this.fail('sound', `sound is ${JSON.stringify(after)} after the first tap (${JSON.stringify(before)} before it)`);
    else this.line(`sound: ${before} before the first tap on the menu, ${after} after it`);
    await this.collect('the menu page');
  }

  // A start the game refuses (a scene that does not exist) ends the page's program with its code
  // and one error line naming the fault, instead of a page that waits for a first frame for ever.
  async checkBadStart() {
    await this.guard(() => this.wd.navigate(`${this.server.url}?scene=no-such-scene`));
    const code = await this.waitFor('an exit code for a start with an unknown scene',
      'const c = window.carwash; return c && c.exitCode !== null ? String(c.exitCode) : null', 30000);
    const got = await this.exec('const e = window.__cwErrors || []; return e.splice(0).map((x) => x.text)');
    const expected = got.filter((t) => t.includes('no scene "no-such-scene"'));
    const others = got.filter((t) => !t.includes('no scene "no-such-scene"'));
    if (code === '0') this.fail('bad start', 'an unknown scene in the address ended with code 0');
    if (expected.length !== 1) this.fail('bad start', `expected one error line naming the unknown scene, got ${JSON.stringify(got)}`);
    for (const t of others) this.errorsSeen.push(`the bad-start page: ${t}`);
    const shown = await this.exec('return document.getElementById("status").textContent');
    if (!/Reload the page/.test(shown)) this.fail('bad start', `the page says ${JSON.stringify(shown)}, not what to do`);
    if (code !== '0' && expected.length === 1 && /Reload the page/.test(shown))
      this.line(`bad start: an unknown scene ends with code ${code}, one error line, and the page says "${shown}"`);
    await this.collect('the bad-start page');
  }

  // A page of another shape keeps the game at 16:9, centred, with black bars: a tall page gets
  // them above and below, a wide one left and right; the game draws at the new size.
  async checkBars() {
    const rect = 'const r = document.getElementById("canvas").getBoundingClientRect();' +
      'return [innerWidth, innerHeight, r.left, r.top, r.width, r.height, window.carwash.frames]';
    const base = await this.exec('return [outerWidth - innerWidth, outerHeight - innerHeight]');
    for (const [w, h] of [[1000, 900], [1400, 600]]) {
      await this.guard(() => this.wd.setWindowRect({ width: w + base[0], height: h + base[1] }));
      await this.waitFor(`a ${w}x${h} page`, `return innerWidth === ${w} && innerHeight === ${h}`, 5000);
      const f0 = await this.exec('return window.carwash.frames');
      await this.waitFor('frames at the new size', `return window.carwash.frames > ${Number(f0) + 5}`, 10000);
      const [iw, ih, left, top, cw, ch] = await this.exec(rect);
      const ew = Math.floor(Math.min(iw, (ih * 16) / 9)), eh = Math.floor((ew * 9) / 16);
      if (cw !== ew || ch !== eh || left !== Math.floor((iw - ew) / 2) || top !== Math.floor((ih - eh) / 2)) {
        this.fail('layout', `on a ${iw}x${ih} page the game is ${cw}x${ch} at ${left},${top}, not ${ew}x${eh} centred`);
        continue;
      }
      const png = decodePng(await this.guard(() => this.wd.screenshot()));
      // Samples in the bars (black) and in the game (not one flat colour).
      const at = (x, y) => { const i = (y * png.width + x) * 4; return png.pixels[i] + png.pixels[i + 1] + png.pixels[i + 2]; };
      const barPoints = top > 0 ? [[iw >> 1, top >> 1], [iw >> 1, ih - 1 - (top >> 1)]] : [[left >> 1, ih >> 1], [iw - 1 - (left >> 1), ih >> 1]];
      const lit = barPoints.filter(([x, y]) => at(x, y) > 30);
      if (lit.length) this.fail('layout', `on a ${iw}x${ih} page the bars are not black at ${JSON.stringify(lit)}`);
      const { problem } = checkPicture(await this.guard(() => this.wd.screenshot()), { minColours: 50, maxTopShare: 0.95 });
      if (problem) this.fail('layout', `on a ${iw}x${ih} page the game shows no picture: ${problem}`);
      if (!lit.length && !problem) this.line(`layout: a ${iw}x${ih} page shows the game at ${cw}x${ch}, ${top > 0 ? 'bars above and below' : 'bars left and right'}`);
    }
    await this.guard(() => this.wd.setWindowRect({ width: VIEW.width + base[0], height: VIEW.height + base[1] }));
  }

  // Keys as a player presses them (trusted events, as the browser's own). Escape on a
  // demonstration is the back key: the showcase menu comes back. F11 puts the whole page in
  // fullscreen and takes it out again; the game keeps 16:9 between bars at both sizes. A browser
  // that refuses fullscreen here only says so (headless ones may).
  async checkBackAndFullscreen() {
    const key = async (name, keyCode) => {
      for (const type of ['rawKeyDown', 'keyUp'])
        await this.guard(() => this.wd.cdp('Input.dispatchKeyEvent',
          { type, key: name, code: name, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode }));
    };
    const fitted = async (what) => {
      const [iw, ih, left, top, cw, ch] = await this.exec('const r = document.getElementById("canvas").getBoundingClientRect();' +
        'return [innerWidth, innerHeight, r.left, r.top, r.width, r.height]');
      const ew = Math.floor(Math.min(iw, (ih * 16) / 9)), eh = Math.floor((ew * 9) / 16);
      const ok = cw === ew && ch === eh && left === Math.floor((iw - ew) / 2) && top === Math.floor((ih - eh) / 2);
      if (!ok) this.fail('fullscreen', `${what}: on a ${iw}x${ih} page the game is ${cw}x${ch} at ${left},${top}, not ${ew}x${eh} centred`);
      return `${iw}x${ih}`;
    };
    const scene = () => this.exec('return window.carwash.scene');
    const from = await scene();
    await key('Escape', 27);
    try {
      await this.waitFor('the showcase menu after Escape', 'return window.carwash.scene === "showcase"', 10000);
      this.line(`back key: Escape on ${from} went back to the showcase menu`);
    } catch {
      this.fail('back key', `Escape on ${from} left the page on ${await scene()}, not the showcase menu`);
    }
    const full = 'return !!document.fullscreenElement';
    await key('F11', 122);
    const entered = await this.waitFor('fullscreen after F11', full, 3000).then(() => true, () => false);
    if (!entered) {
      this.line('fullscreen: this browser did not grant it to F11 (nothing to check)');
      return;
    }
    const f0 = await this.exec('return window.carwash.frames');
    await this.waitFor('frames in fullscreen', `return window.carwash.frames > ${Number(f0) + 5}`, 10000);
    const big = await fitted('in fullscreen');
    mkdirSync(join(this.opts.dir, 'shots'), { recursive: true });
    writeFileSync(join(this.opts.dir, 'shots', 'fullscreen.png'), await this.guard(() => this.wd.screenshot()));
    await key('F11', 122);
    await this.waitFor('out of fullscreen after F11 again', 'return !document.fullscreenElement', 5000).catch(() =>
      this.fail('fullscreen', 'a second F11 did not leave fullscreen'));
    await this.waitFor(`the ${VIEW.width}x${VIEW.height} page again`, `return innerWidth === ${VIEW.width} && innerHeight === ${VIEW.height}`, 5000).catch(() => {});
    const f1 = await this.exec('return window.carwash.frames');
    await this.waitFor('frames after fullscreen', `return window.carwash.frames > ${Number(f1) + 5}`, 10000);
    const small = await fitted('after fullscreen');
    if (await scene() !== 'showcase') this.fail('fullscreen', `F11 moved the game to ${await scene()}`);
    this.line(`fullscreen: F11 put the page in fullscreen (${big}) and back (${small}), the game 16:9 between bars at both`);
  }

  async checkAutoplay() {
    this.shots = join(this.opts.dir, 'shots');
    mkdirSync(this.shots, { recursive: true });
    for (const f of ['menu.png', 'washing.png', 'finish.png']) rmSync(join(this.shots, f), { force: true });
    const started = Date.now();
    await this.guard(() => this.wd.navigate(`${this.server.url}?autoplay`));
    const limit = this.opts.timeout * 1000;
    const entered = new Map(); // scene -> ms since the navigation, first time seen
    // Each screen is shot once it has settled (past a fade-in), and on first sight as well in case
    // the autoplay leaves it sooner.
    const shots = SHOTS.map((s) => ({ ...s, bytes: null, done: false }));
    let state = null, lastError = null;
    while (Date.now() - started < limit) {
      try {
        state = await this.exec('const c = window.carwash; return c ? { scene: c.scene, exitCode: c.exitCode, frames: c.frames } : null');
        lastError = null;
      } catch (e) {
        lastError = e.message;
        if (this.hung) break;
        await sleep(POLL_MS);
        continue;
      }
      if (state) {
        const now = Date.now() - started;
        if (state.scene != null && !entered.has(state.scene)) entered.set(state.scene, now); // null: not started
        if (state.exitCode !== null && state.exitCode !== undefined) break;
        for (const shot of shots) {
          if (shot.done || state.scene !== shot.scene) continue;
          const settled = now - entered.get(shot.scene) >= shot.settleMs;
          if (!settled && shot.bytes) continue;
          const bytes = await this.grab(shot.name, shot.scene);
          shot.bytes = bytes ?? shot.bytes;
          shot.done = settled || !bytes;
        }
      }
      await sleep(POLL_MS);
    }
    const total = (Date.now() - started) / 1000;
    this.line(`autoplay: scenes ${[...entered].map(([s, t]) => `${s} @${(t / 1000).toFixed(1)} s`).join(', ') || 'none seen'}`);
    const code = state?.exitCode;
    if (this.hung) {
      this.fail('autoplay', `the page stopped answering ${total.toFixed(1)} s in (last scene ${JSON.stringify(state?.scene)}; ${this.hung}: stuck in a loop?)`);
    } else if (code === null || code === undefined) {
      this.fail('autoplay', `no exit code within ${this.opts.timeout} s (${state ? `last scene ${JSON.stringify(state.scene)}` : 'no window.carwash'}${lastError ? `, last error: ${lastError}` : ''})`);
    } else if (code !== 0) {
      this.fail('autoplay', `ended with exit code ${JSON.stringify(code)} after ${total.toFixed(1)} s`);
    } else {
      this.line(`autoplay: exit code 0 after ${total.toFixed(1)} s`);
    }
    for (const shot of shots) {
      if (shot.bytes) {
        this.judge(shot.name, shot.scene, shot.bytes);
        if (!shot.done) this.notes.push(`${shot.name} was shot on first sight: ${shot.scene} ended before ${shot.settleMs / 1000} s`);
      } else if (!shot.done) {
        const why = !entered.has(shot.scene) ? `the scene ${shot.scene} never showed`
          : `${shot.scene} was left before ${shot.settleMs / 1000} s into it`;
        this.fail('screenshots', `no ${shot.name}: ${why}`);
      }
    }
    await this.frameRate();
    await this.collect('the autoplay page');
  }

  async frameRate() {
    let stats;
    try {
      stats = await this.exec('return window.carwash.stats()');
    } catch (e) {
      return this.notes.push(`no frame stats: ${e.message}`);
    }
    const w = stats?.Washing;
    if (!w || !(w.medianMs > 0)) return this.notes.push(`no frame stats for Washing (stats() gave ${JSON.stringify(stats)?.slice(0, 200)})`);
    this.line(`frame rate: Washing ${(1000 / w.medianMs).toFixed(1)} fps (median ${w.medianMs.toFixed(2)} ms, p99 ${Number(w.p99Ms).toFixed(2)} ms over ${w.frames} frames)`);
    // The game's own share of each frame (the rest is the browser's: compositing, sound, idle).
    const work = Object.entries(stats).filter(([, v]) => v?.workMedianMs > 0);
    if (work.length) this.line(`frame work: ${work.map(([s, v]) => `${s} median ${v.workMedianMs.toFixed(1)} ms, p99 ${Number(v.workP99Ms).toFixed(1)} ms`).join('; ')}`);
    const others = Object.entries(stats).filter(([s, v]) => s !== 'Washing' && v?.medianMs > 0)
      .map(([s, v]) => `${s} ${(1000 / v.medianMs).toFixed(1)}`);
    if (others.length) this.line(`frame rate: ${others.join(', ')} fps`);
  }

  async run() {
    const dir = this.opts.dir;
    if (!existsSync(join(dir, 'index.html'))) throw new Usage(`${join(dir, 'index.html')} is missing: build the web version first`);
    console.log(`carwash web test: ${dir}`);
    await this.sizes();
    this.server = await startServer({ dir, port: 0 });
    await this.startDriver();
    await this.openBrowser();
    const checks = [['first frame', () => this.checkLoad()], ['settings', () => this.checkSettings()], ['autoplay', () => this.checkAutoplay()], ['input', () => this.checkInput()], ['bad start', () => this.checkBadStart()]];
    for (const [name, check] of checks) {
      try {
        await check();
      } catch (e) {
        this.fail(name, e.message);
        await this.collect('the page');
      }
    }
    for (const f of this.server.failures) {
      if (f.url === '/favicon.ico' && f.status === 404) continue; // the browser asks on its own
      this.errorsSeen.push(`request failed: ${f.status} ${f.method} ${f.url}`);
    }
    // The same fault on each of the three page loads is one line with a count.
    const counts = new Map();
    for (const e of this.errorsSeen) counts.set(e, (counts.get(e) ?? 0) + 1);
    for (const [e, n] of counts) this.fail('errors', n > 1 ? `${e} (${n} times)` : e);
    if (this.warnings.length) {
      console.log(`  warnings logged by the page: ${this.warnings.length}`);
      for (const w of this.warnings.slice(0, 20)) console.log(`    ${w}`);
      if (this.warnings.length > 20) console.log(`    ... ${this.warnings.length - 20} more`);
    }
    for (const n of this.notes) console.log(`  note: ${n}`);
  }

  // The end of chromedriver's own log (it goes with the temporary folder): why a session failed.
  showDriverLog() {
    let text = '';
    try { text = readFileSync(join(this.temp, 'chromedriver.log'), 'utf8'); } catch { return; }
    const lines = text.trimEnd().split('\n').slice(-15);
    console.log('  chromedriver log (last lines):');
    for (const l of lines) console.log(`    ${l.slice(0, 300)}`);
  }

  // Idempotent: ends the session, chromedriver's process group, any Chromium left on our profile,
  // the server, and removes the temporary profile.
  stop() {
    this.stopping ??= (async () => {
      if (this.wd?.session && !this.hung) {
        try { await this.wd.deleteSession(); } catch { /* chromedriver may be gone */ }
      }
      const pid = this.driver?.pid;
      if (pid && this.driver.exitCode === null && this.driver.signalCode === null) {
        try { process.kill(-pid, 'SIGTERM'); } catch { /* gone */ }
        for (let i = 0; i < 30 && alive(pid); i++) await sleep(100);
        try { process.kill(-pid, 'SIGKILL'); } catch { /* gone */ }
      }
      for (let round = 0; round < 20; round++) {
        const left = pidsWith(this.profile);
        if (!left.length) break;
        for (const p of left) { try { process.kill(p, round < 5 ? 'SIGTERM' : 'SIGKILL'); } catch { /* gone */ } }
        await sleep(100);
      }
      if (this.server) await this.server.close();
      rmSync(this.temp, { recursive: true, force: true });
    })();
    return this.stopping;
  }
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`browser_test: ${e.message}`);
    process.exit(2);
  }
  const run = new Run(opts);
  let code = 1;
  const bail = (why, exitCode) => {
    console.log(`  FAIL ${why}`);
    run.stop().finally(() => process.exit(exitCode));
  };
  process.once('SIGINT', () => bail('interrupted', 130));
  process.once('SIGTERM', () => bail('terminated', 143));
  // A last guard beyond the autoplay limit: a hung browser call must not keep the run alive.
  const guard = setTimeout(() => bail(`the whole run took longer than ${opts.timeout + 240} s`, 1), (opts.timeout + 240) * 1000);
  try {
    await run.run();
    code = run.failures.length ? 1 : 0;
  } catch (e) {
    if (e instanceof Usage) {
      console.error(`browser_test: ${e.message}`);
      code = 2;
    } else {
      run.fail('setup', e.message);
      run.showDriverLog();
    }
  } finally {
    clearTimeout(guard);
    await run.stop();
  }
  if (code !== 2) {
    console.log(run.failures.length ? `carwash web test: FAILED (${run.failures.length}):` : 'carwash web test: passed');
    for (const f of run.failures) console.log(`  - ${f}`);
  }
  process.exit(code);
}

main();
