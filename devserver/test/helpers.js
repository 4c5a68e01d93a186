'use strict';
// Test helpers: an in-process devserver on port 0 in a temporary state dir, HTTP and socket clients.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { io } = require('socket.io-client');
const { startServer } = require('../src/server');

// How long a test waits for a message or a log line before it fails.
const WAIT_MS = 30000;

// A promise that `arm(resolve)` settles (arm returns a handle for `disarm`), rejected with
// `reason()` after ms, whichever comes first.
function bounded(ms, arm, disarm, reason) {
  return new Promise((resolve, reject) => {
    let handle = null;
    const timer = setTimeout(() => { disarm(handle); reject(new Error(reason())); }, ms);
    handle = arm((value) => { clearTimeout(timer); resolve(value); });
  });
}

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-test-'));
}

async function start(options = {}) {
  const logs = [];
  const waiters = [];
  const log = (line) => {
    logs.push(line);
    for (const w of [...waiters]) if (w.re.test(line)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(line); }
  };
  const server = await startServer({ stateDir: options.stateDir ?? tempDir(), otp: '424242', log, ...options });
  // Resolves with the first log line (already written or still to come) matching re; rejects
  // when none has come within `ms`.
  const logged = (re, { ms = WAIT_MS } = {}) => {
    const old = logs.find((l) => re.test(l));
    if (old) return Promise.resolve(old);
    return bounded(ms, (resolve) => { const w = { re, resolve }; waiters.push(w); return w; },
      (w) => { const i = waiters.indexOf(w); if (i >= 0) waiters.splice(i, 1); },
      () => `no log line matching ${re} within ${ms} ms; last lines: ${logs.slice(-5).join(' | ')}`);
  };
  return { ...server, logs, logged, api: client(server.url) };
}

// fetch-based JSON client: api(path, { method, form, json, token, headers }) -> { status, body }.
function client(base) {
  return async (p, { method, form, json, token, headers = {}, raw } = {}) => {
    const h = { ...headers };
    if (token !== undefined) h.authorization = `Bearer ${token}`;
    let body;
    if (form) { body = new URLSearchParams(form).toString(); h['content-type'] = 'application/x-www-form-urlencoded'; }
    if (json !== undefined) { body = typeof json === 'string' ? json : JSON.stringify(json); h['content-type'] = 'application/json'; }
    if (raw) body = raw;
    const res = await fetch(base + p, { method: method ?? (body !== undefined ? 'POST' : 'GET'), headers: h, body });
    const text = await res.text();
    let parsed = text;
    try { parsed = JSON.parse(text); } catch { /* not JSON */ }
    return { status: res.status, body: parsed, text, headers: res.headers };
  };
}

// Registers and verifies a user; returns { token, id, mobile }.
async function signIn(api, mobile) {
  const reg = await api('api/register', { form: { mobile: `+91${mobile}`, deviceId: 'test' }, token: '' });
  if (reg.status !== 200) throw new Error(`register: ${reg.status} ${reg.text}`);
  const token = reg.body.data.Token;
  const ver = await api('api/register-verify', { form: { otp: '424242', deviceId: 'test' }, token });
  if (ver.status !== 200) throw new Error(`verify: ${ver.status} ${ver.text}`);
  return { token, id: reg.body.data._id, mobile };
}

// A socket.io client that records every "res" envelope and can wait for one.
function connect(url, token) {
  const socket = io(url, { path: '/socket.io/', transports: ['websocket'], auth: { token }, reconnection: false, forceNew: true });
  const seen = [];
  const waiters = [];
  socket.on('res', (msg) => {
    seen.push(msg);
    for (const w of [...waiters]) {
      if (w.test(msg)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(msg); }
    }
  });
  const c = {
    socket,
    seen,
    send: (en, data = null) => socket.emit('req', { en, data }),
    // Resolves with the first envelope named en (matching pred) that arrives after `from`
    // (an index into seen; by default everything already seen counts); rejects when none has
    // come within `ms`.
    next(en, pred = () => true, { from = 0, ms = WAIT_MS } = {}) {
      const test = (m) => m.en === en && pred(m.data);
      const old = seen.slice(from).find(test);
      if (old) return Promise.resolve(old);
      return bounded(ms, (resolve) => { const w = { test, resolve }; waiters.push(w); return w; },
        (w) => { const i = waiters.indexOf(w); if (i >= 0) waiters.splice(i, 1); },
        () => `no ${en} within ${ms} ms; last seen: ${seen.slice(-5).map((m) => m.en).join(', ') || 'nothing'}`);
    },
    connected: () => new Promise((resolve, reject) => {
      if (socket.connected) return resolve();
      socket.once('connect', resolve);
      socket.once('connect_error', reject);
    }),
    close: () => socket.close(),
  };
  return c;
}

// Connects and completes the CALL_JOIN_USER handshake as the client does.
async function joined(url, user) {
  const c = connect(url, user.token);
  await c.next('CALL_JOIN_USER');
  c.send('JOIN_USER', { user_id: user.id });
  c.send('PROFILE_DETAILS', null);
  await c.next('PROFILE_DETAILS');
  return c;
}

module.exports = { start, client, signIn, connect, joined, tempDir };
