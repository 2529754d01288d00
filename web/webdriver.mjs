// A small W3C WebDriver client for chromedriver on node's built-in fetch (no packages).
// Every call has its own time limit, so a hung browser fails the run instead of stalling it.

export class WebDriverError extends Error {}

export class WebDriver {
  constructor(baseUrl) {
    this.base = baseUrl.replace(/\/$/, '');
    this.session = null;
  }

  async request(method, path, body, timeoutMs = 30000) {
    const url = this.base + path;
    const shown = path.replace(/^\/session\/[^/]+/, '');
    let res;
    try {
      res = await fetch(url, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(timeoutMs),
      });
    } catch (e) {
      const timedOut = e?.name === 'TimeoutError';
      const why = timedOut ? `no answer in ${timeoutMs / 1000} s` : (e?.cause?.message ?? e.message);
      const err = new WebDriverError(`${method} ${shown}: ${why}`);
      err.timedOut = timedOut;
      throw err;
    }
    const text = await res.text();
    let json = null;
    try { json = text ? JSON.parse(text) : {}; } catch {
      throw new WebDriverError(`${method} ${shown}: HTTP ${res.status}, not JSON: ${text.slice(0, 200)}`);
    }
    const value = json?.value;
    if (!res.ok || (value && typeof value === 'object' && typeof value.error === 'string')) {
      // Chromedriver puts the cause on the lines after the first; a stack trace follows.
      const kind = value?.error ?? `HTTP ${res.status}`;
      let msg = value?.message ? String(value.message).split('\n').slice(0, 2).join(' ') : text.slice(0, 200);
      msg = msg.replace(/\s*\(Session info:[^)]*\)/, '').trim();
      if (msg.startsWith(`${kind}: `)) msg = msg.slice(kind.length + 2);
      throw new WebDriverError(`${method} ${shown}: ${kind}: ${msg}`);
    }
    return value;
  }

  sessionPath(rest) {
    if (!this.session) throw new WebDriverError('no WebDriver session');
    return `/session/${this.session}${rest}`;
  }

  async status() { return this.request('GET', '/status', undefined, 2000); }

  async newSession(capabilities) {
    const value = await this.request('POST', '/session', { capabilities: { alwaysMatch: capabilities } }, 60000);
    this.session = value.sessionId;
    return value.capabilities ?? {};
  }

  async deleteSession() {
    if (!this.session) return;
    const path = this.sessionPath('');
    this.session = null;
    await this.request('DELETE', path, undefined, 15000);
  }

  async navigate(url) { return this.request('POST', this.sessionPath('/url'), { url }, 60000); }
  async refresh() { return this.request('POST', this.sessionPath('/refresh'), {}, 60000); }
  async setWindowRect(rect) { return this.request('POST', this.sessionPath('/window/rect'), rect); }

  // Runs `script` (a function body) in the page; returns its value.
  async execute(script, args = [], timeoutMs = 30000) {
    return this.request('POST', this.sessionPath('/execute/sync'), { script, args }, timeoutMs);
  }

  // The viewport as PNG bytes.
  async screenshot() {
    const b64 = await this.request('GET', this.sessionPath('/screenshot'), undefined, 60000);
    return Buffer.from(b64, 'base64');
  }

  // A Chrome DevTools Protocol command through chromedriver's bridge.
  async cdp(cmd, params = {}) {
    return this.request('POST', this.sessionPath('/goog/cdp/execute'), { cmd, params });
  }

  // The browser log since the last read (chromedriver's legacy log endpoint).
  async browserLog() {
    return this.request('POST', this.sessionPath('/se/log'), { type: 'browser' });
  }
}
