// Tests of the web file server (path rule, MIME types, gzip, the command line) and of the
// screenshot checker on small PNGs made here.   node --test web/serve_test.mjs

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync, gunzipSync } from 'node:zlib';
import { acceptsGzip, mimeType, startServer } from './serve.mjs';
import { checkPicture, crc32, decodePng, pictureStats } from './png.mjs';

const SECRET = 'outside-the-folder';
let temp, root, srv;

before(async () => {
  temp = mkdtempSync(join(tmpdir(), 'carwash-serve-test-'));
  root = join(temp, 'site');
  mkdirSync(join(root, 'sub'), { recursive: true });
  mkdirSync(join(root, 'empty'));
  writeFileSync(join(temp, 'secret.txt'), SECRET);
  writeFileSync(join(root, 'index.html'), '<p>index</p>');
  writeFileSync(join(root, 'sub', 'index.html'), '<p>sub</p>');
  writeFileSync(join(root, 'carwash.js'), 'var x = 1;\n'.repeat(200));
  writeFileSync(join(root, 'carwash.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(root, 'pic.png'), Buffer.alloc(300, 1));
  symlinkSync(join(temp, 'secret.txt'), join(root, 'link.txt'));
  symlinkSync(temp, join(root, 'up'));
  srv = await startServer({ dir: root, port: 0 });
});

after(async () => {
  await srv?.close();
  rmSync(temp, { recursive: true, force: true });
});

// A raw request: node's http client sends the path exactly as given (fetch would tidy "..").
function get(path, { headers = {}, method = 'GET', port = srv.port } = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('paths: only files inside the folder are served, bad paths get 400 or 404', async () => {
  const cases = [
    ['/', 200, '<p>index</p>'],
    ['/index.html?v=../../secret.txt', 200, '<p>index</p>'],
    ['/sub/', 200, '<p>sub</p>'],
    ['/sub', 200, '<p>sub</p>'],
    ['/empty/', 404], // a folder without index.html: no listing
    ['/nothing.js', 404],
    ['/link.txt', 404], // a symlink leading out
    ['/up/secret.txt', 404],
    ['/../secret.txt', 400],
    ['/sub/../../secret.txt', 400],
    ['/%2e%2e/secret.txt', 400],
    ['/%2E%2E%2Fsecret.txt', 400],
    ['/..%5csecret.txt', 400],
    ['/./index.html', 400],
    [`/%2F${encodeURIComponent(join(temp, 'secret.txt').slice(1))}`, 400],
    [`/${join(temp, 'secret.txt')}`, 400], // "//tmp/...": an absolute path after the slash
    ['/index.html%00.js', 400],
    ['/%zz', 400],
    [`http://127.0.0.1/${join(temp, 'secret.txt')}`, 400],
  ];
  for (const [path, status, body] of cases) {
    const res = await get(path);
    assert.equal(res.status, status, path);
    assert.ok(!res.body.toString().includes(SECRET), `${path} leaked a file outside the folder`);
    if (body) assert.equal(res.body.toString(), body, path);
  }
  assert.equal((await get('/', { method: 'POST' })).status, 405);
  // Every refusal is kept for the browser test to report.
  assert.ok(srv.failures.some((f) => f.url === '/../secret.txt' && f.status === 400));
});

test('types: each build file gets its MIME type, every answer says no-cache', async () => {
  const table = [
    ['carwash.wasm', 'application/wasm'],
    ['carwash.js', 'text/javascript; charset=utf-8'],
    ['index.html', 'text/html; charset=utf-8'],
    ['carwash.data', 'application/octet-stream'],
    ['style.CSS', 'text/css; charset=utf-8'],
    ['a.json', 'application/json'],
    ['pic.png', 'image/png'],
    ['noext', 'application/octet-stream'],
  ];
  for (const [file, type] of table) assert.equal(mimeType(file), type, file);
  for (const path of ['/carwash.wasm', '/carwash.js', '/']) {
    const res = await get(path);
    assert.equal(res.headers['content-type'], mimeType(path === '/' ? 'index.html' : path), path);
  }
  for (const path of ['/carwash.wasm', '/missing', '/../x']) {
    assert.equal((await get(path)).headers['cache-control'], 'no-cache', path);
  }
});

test('gzip: sent when accepted, same bytes unpacked, refreshed when the file changes', async () => {
  const table = [
    [undefined, false], ['', false], ['gzip', true], ['deflate, gzip;q=0.5', true],
    ['gzip;q=0', false], ['br', false], ['*', true], ['GZIP', true],
  ];
  for (const [header, want] of table) assert.equal(acceptsGzip(header), want, String(header));

  const plain = await get('/carwash.js');
  assert.equal(plain.headers['content-encoding'], undefined);
  const packed = await get('/carwash.js', { headers: { 'accept-encoding': 'gzip' } });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.equal(Number(packed.headers['content-length']), packed.body.length);
  assert.ok(packed.body.length < plain.body.length);
  assert.deepEqual(gunzipSync(packed.body), plain.body);
  assert.equal((await get('/carwash.js', { headers: { 'accept-encoding': 'gzip;q=0' } })).headers['content-encoding'], undefined);
  // A PNG is compressed already.
  assert.equal((await get('/pic.png', { headers: { 'accept-encoding': 'gzip' } })).headers['content-encoding'], undefined);

  // The cached compressed copy must not outlive an edit of the file (a rebuild while serving).
  writeFileSync(join(root, 'carwash.js'), 'var changed = 2;\n');
  const again = await get('/carwash.js', { headers: { 'accept-encoding': 'gzip' } });
  assert.equal(gunzipSync(again.body).toString(), 'var changed = 2;\n');

  const head = await get('/carwash.js', { method: 'HEAD', headers: { 'accept-encoding': 'gzip' } });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(Number(head.headers['content-length']), again.body.length);
});

function runCli(args) {
  const child = spawn(process.execPath, [new URL('./serve.mjs', import.meta.url).pathname, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((ok) => child.on('exit', (code, signal) => ok({ code, signal, out, err })));
  return { child, exited, output: () => out };
}

// The time-outs only stop a hung server from stalling the suite.
test('command line: prints where it serves, answers, stops cleanly on SIGTERM and SIGINT', { timeout: 30000 }, async () => {
  for (const signal of ['SIGTERM', 'SIGINT']) {
    const cli = runCli(['--dir', root, '--port=0']);
    while (!cli.output().includes('\n')) {
      await new Promise((ok) => setTimeout(ok, 20));
      if (cli.child.exitCode !== null) break;
    }
    const m = /^carwash: serving (.+) on http:\/\/127\.0\.0\.1:(\d+)\/\n$/.exec(cli.output());
    assert.ok(m, `unexpected first line ${JSON.stringify(cli.output())}`);
    assert.equal(m[1], root);
    assert.equal((await get('/carwash.wasm', { port: Number(m[2]) })).status, 200);
    cli.child.kill(signal);
    const { code } = await cli.exited;
    assert.equal(code, 0, signal);
  }
});

test('command line: bad options and a missing folder give one error line', { timeout: 30000 }, async () => {
  const cases = [
    [['--port', 'abc'], /--port must be/],
    [['--port', '70000'], /--port must be/],
    [['--dir'], /--dir needs a value/],
    [['--verbose'], /unknown option --verbose/],
    [['--dir', join(temp, 'no-such-folder'), '--port', '0'], /no folder/],
  ];
  for (const [args, message] of cases) {
    const { code, out, err } = await runCli(args).exited;
    assert.equal(code, 1, args.join(' '));
    assert.equal(out, '');
    assert.match(err, message);
    assert.equal(err.trim().split('\n').length, 1, err);
  }
});

// --- PNG checker -------------------------------------------------------------------------------

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(4 + body.length + 4);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), 4 + body.length);
  return out;
}

// Writes `samples` (channels per pixel by colour type) with row y using filter filters[y % n].
function makePng(width, height, colourType, samples, { filters = [0], palette = null, depth = 8 } = {}) {
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType] ?? 1;
  const stride = width * channels;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    const f = filters[y % filters.length];
    raw[y * (stride + 1)] = f;
    for (let x = 0; x < stride; x++) {
      const v = samples[y * stride + x];
      const a = x >= channels ? samples[y * stride + x - channels] : 0;
      const b = y > 0 ? samples[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? samples[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const pred = [0, a, b, (a + b) >> 1, paeth][f];
      raw[y * (stride + 1) + 1 + x] = (v - pred) & 0xff;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = depth;
  ihdr[9] = colourType;
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr)];
  if (palette) parts.push(chunk('PLTE', Buffer.from(palette)));
  parts.push(chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}

// A w x h RGBA picture with a distinct colour per pixel (no flat area).
function varied(w, h) {
  const s = [];
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) s.push((x * 7) & 0xff, (y * 11) & 0xff, (x * y) & 0xff, 255);
  return s;
}

// Repeatable noise; every other sample from 0..3 only, so the Paeth predictor meets its ties.
function noise(w, h) {
  let seed = 12345;
  return Array.from({ length: w * h * 4 }, (_, i) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 16) % (i % 2 ? 4 : 256);
  });
}

test('PNG: every filter and colour type decodes to the pixels written', () => {
  const w = 8, h = 15; // three rows per filter type
  const rgba = noise(w, h);
  const rgb = rgba.filter((_, i) => i % 4 !== 3);
  const grey = rgba.filter((_, i) => i % 4 === 0);
  const greyAlpha = rgba.flatMap((v, i) => (i % 4 === 0 ? [v, 200] : []));
  const palette = [10, 20, 30, 40, 50, 60, 70, 80, 90];
  const indexed = Array.from({ length: w * h }, (_, i) => i % 3);
  const want = {
    6: rgba,
    2: rgba.map((v, i) => (i % 4 === 3 ? 255 : v)),
    0: rgba.map((v, i) => (i % 4 === 3 ? 255 : rgba[i - (i % 4)])),
    4: rgba.map((v, i) => (i % 4 === 3 ? 200 : rgba[i - (i % 4)])),
    3: indexed.flatMap((k) => [...palette.slice(k * 3, k * 3 + 3), 255]),
  };
  const input = { 6: rgba, 2: rgb, 0: grey, 4: greyAlpha, 3: indexed };
  for (const type of [6, 2, 0, 4, 3]) {
    const png = decodePng(makePng(w, h, type, input[type], { filters: [0, 1, 2, 3, 4], palette: type === 3 ? palette : null }));
    assert.equal(png.width, w);
    assert.equal(png.height, h);
    assert.deepEqual([...png.pixels], want[type], `colour type ${type}`);
  }
});

test('PNG: damaged or unsupported files give an error, never a throw from checkPicture', () => {
  const good = makePng(4, 4, 6, varied(4, 4));
  const badCrc = Buffer.from(good);
  badCrc[good.length - 20] ^= 0xff; // inside IDAT
  const cases = [
    [Buffer.from('not a png at all'), /signature/],
    [good.subarray(0, 40), /truncated/],
    [badCrc, /CRC/],
    [makePng(2, 2, 2, new Array(12).fill(0), { depth: 16 }), /bit depth 16/],
    [makePng(2, 2, 5, [], {}), /colour type 5/],
    [makePng(2, 2, 3, [0, 1, 2, 3], { palette: [1, 2, 3] }), /palette index/],
  ];
  for (const [bytes, message] of cases) {
    assert.throws(() => decodePng(bytes), message);
    const { stats, problem } = checkPicture(bytes);
    assert.equal(stats, null);
    assert.match(problem, message);
  }
});

test('PNG: a flat or nearly flat screen is not a real picture, a varied one is', () => {
  const w = 100, h = 100;
  const flat = new Array(w * h * 4).fill(0).map((_, i) => (i % 4 === 3 ? 255 : 30));
  const rich = varied(w, h);
  // 500 colours, but one covers 95 % of the screen (a game drawn into a strip only).
  const strip = rich.slice(0, w * h * 4 * 0.05).concat(flat.slice(w * h * 4 * 0.05));
  const cases = [
    [flat, /only 1 distinct colours/],
    [strip, /^95\.0 % of pixels are #1e1e1e/],
    [rich, null],
  ];
  for (const [pixels, message] of cases) {
    const { stats, problem } = checkPicture(makePng(w, h, 6, pixels, { filters: [4] }));
    assert.equal(stats.width, w);
    if (message) assert.match(problem, message);
    else assert.equal(problem, null, `${stats.distinct} colours, top ${stats.topShare}`);
  }
  assert.equal(pictureStats(decodePng(makePng(w, h, 6, strip))).distinct, 501);
});
