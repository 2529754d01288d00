#!/usr/bin/env node
// Serves the web build (a folder of static files) on 127.0.0.1 for local play and the browser
// test. Node built-ins only, so a fresh machine needs nothing beyond node itself.
//   node web/serve.mjs [--dir build-web] [--port 8000]
// Only files inside the folder are served: a request path with "..", an encoded slash or NUL is
// refused with 400 before it reaches the file system, and a symlink leading out of the folder is
// a 404. Folders serve their index.html, never a listing.

import { createServer } from 'node:http';
import { promises as fsp, realpathSync, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { gzip } from 'node:zlib';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const gzipAsync = promisify(gzip);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.htm': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.map': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json',
};
// Formats that are compressed already: gzip would only cost time.
const PACKED = new Set(['.png', '.jpg', '.jpeg', '.gif', '.webp', '.ogg', '.mp3', '.woff', '.woff2']);

export function mimeType(file) {
  return TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// Maps a request target to a path relative to the served folder, checking it segment by segment.
// Returns { rel } (segments joined with '/', '' for the folder itself) or { status, reason }.
export function requestPath(target) {
  if (typeof target !== 'string' || !target.startsWith('/')) {
    return { status: 400, reason: 'not an origin path' };
  }
  const path = target.split(/[?#]/, 1)[0];
  const parts = path.slice(1).split('/');
  const out = [];
  for (let i = 0; i < parts.length; i++) {
    const raw = parts[i];
    if (raw === '') {
      if (i === parts.length - 1) break; // a trailing slash: the folder
      return { status: 400, reason: 'empty path segment' };
    }
    let seg;
    try {
      seg = decodeURIComponent(raw);
    } catch {
      return { status: 400, reason: 'bad percent-encoding' };
    }
    if (seg.includes('\0')) return { status: 400, reason: 'NUL in path' };
    if (seg.includes('/') || seg.includes('\\')) return { status: 400, reason: 'encoded separator' };
    if (seg === '..' || seg === '.') return { status: 400, reason: 'dot segment' };
    out.push(seg);
  }
  return { rel: out.join('/') };
}

// True when the client accepts gzip (an explicit q=0 refuses it).
export function acceptsGzip(header) {
  if (!header) return false;
  for (const item of String(header).split(',')) {
    const [name, ...params] = item.trim().split(';').map((s) => s.trim());
    if (name.toLowerCase() !== 'gzip' && name !== '*') continue;
    const q = params.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  }
  return false;
}

// Starts serving `dir`; resolves once listening. `port` 0 picks a free one.
// The returned `failures` lists every request answered with 400 or more (the browser test reads it).
export async function startServer({ dir, port = 8000, host = '127.0.0.1', log = () => {} }) {
  const root = realpathSync(dir);
  if (!statSync(root).isDirectory()) throw new Error(`${dir} is not a folder`);
  const gzipCache = new Map(); // file -> { key (size:mtime), bytes }
  const failures = [];

  async function findFile(rel) {
    let file = rel === '' ? root : join(root, ...rel.split('/'));
    let real;
    try {
      real = await fsp.realpath(file);
    } catch {
      return null;
    }
    if (real !== root && !real.startsWith(root + sep)) return null;
    let st = await fsp.stat(real);
    if (st.isDirectory()) {
      return findFile(rel === '' ? 'index.html' : rel + '/index.html');
    }
    return st.isFile() ? { file: real, st } : null;
  }

  async function compressed(file, st, body) {
    const key = `${st.size}:${st.mtimeMs}`;
    const hit = gzipCache.get(file);
    if (hit && hit.key === key) return hit.bytes;
    const bytes = await gzipAsync(body);
    gzipCache.set(file, { key, bytes });
    return bytes;
  }

  function finish(req, res, status, headers, body) {
    if (status >= 400) {
      failures.push({ method: req.method, url: req.url, status });
      log(`${status} ${req.method} ${JSON.stringify(req.url)}`);
    }
    res.writeHead(status, { 'Cache-Control': 'no-cache', ...headers });
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  async function handle(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      return finish(req, res, 405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }, 'method not allowed\n');
    }
    const path = requestPath(req.url);
    if (path.status) {
      return finish(req, res, path.status, { 'Content-Type': 'text/plain' }, `bad request: ${path.reason}\n`);
    }
    const found = await findFile(path.rel);
    if (!found) return finish(req, res, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
    let body = await fsp.readFile(found.file);
    const headers = { 'Content-Type': mimeType(found.file), Vary: 'Accept-Encoding' };
    if (!PACKED.has(extname(found.file).toLowerCase()) && acceptsGzip(req.headers['accept-encoding'])) {
      body = await compressed(found.file, found.st, body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    finish(req, res, 200, headers, body);
  }

  const server = createServer((req, res) => {
    handle(req, res).catch((e) => {
      log(`error serving ${JSON.stringify(req.url)}: ${e.message}`);
      if (!res.headersSent) finish(req, res, 500, { 'Content-Type': 'text/plain' }, 'server error\n');
      else res.destroy();
    });
  });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => { server.off('error', fail); ok(); });
  });
  return {
    server,
    root,
    failures,
    port: server.address().port,
    url: `http://${host}:${server.address().port}/`,
    close() {
      return new Promise((ok) => {
        server.close(() => ok());
        server.closeAllConnections?.();
      });
    },
  };
}

function parseArgs(argv) {
  const opts = { dir: 'build-web', port: 8000 };
  for (let i = 0; i < argv.length; i++) {
    let [name, value] = argv[i].split(/=(.*)/s, 2);
    if (name !== '--dir' && name !== '--port') throw new Error(`unknown option ${argv[i]} (use --dir DIR, --port N)`);
    if (value === undefined) {
      value = argv[++i];
      if (value === undefined) throw new Error(`${name} needs a value`);
    }
    if (name === '--dir') opts.dir = value;
    else {
      if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`--port must be 0..65535, not ${JSON.stringify(value)}`);
      opts.port = Number(value);
    }
  }
  return opts;
}

async function main() {
  let opts, srv;
  try {
    opts = parseArgs(process.argv.slice(2));
    srv = await startServer({ ...opts, log: (line) => console.error(`carwash: ${line}`) });
  } catch (e) {
    const why = e.code === 'EADDRINUSE' ? `port ${opts.port} is in use` : e.code === 'ENOENT' ? `no folder ${opts.dir}` : e.message;
    console.error(`carwash: cannot serve: ${why}`);
    process.exit(1);
  }
  console.log(`carwash: serving ${opts.dir.replace(/\/+$/, '')} on ${srv.url}`);
  const stop = () => srv.close().then(() => process.exit(0));
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
