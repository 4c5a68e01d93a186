'use strict';
// The command line: the ready line, SIGTERM, state across restarts, TLS, bad arguments.
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const https = require('https');
const path = require('path');
const { once } = require('events');
const { client, tempDir } = require('./helpers');

const kEntry = path.join(__dirname, '..');

// Starts `node devserver ARGS`; resolves when the ready line has been printed.
function launch(args) {
  const child = spawn(process.execPath, [kEntry, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const ready = new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      stdout += d;
      const m = /^devserver listening (\S+)\n/.exec(stdout);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`exited ${code}: ${stderr}`)));
  });
  return { child, ready, out: () => stdout, err: () => stderr };
}

async function stop(p) {
  p.child.kill('SIGTERM');
  const [code] = await once(p.child, 'exit');
  return code;
}

test('ready line, persistence across a restart, clean SIGTERM', async () => {
  const state = tempDir();
  const first = launch(['--port', '0', '--state', state, '--otp', '135790', '--phase-seconds', '0.5', '--bot-wait', '1']);
  const url = await first.ready;
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const api = client(url);
  const reg = await api('api/register', { form: { mobile: '+919500000001' }, token: '' });
  const token = reg.body.data.Token;
  assert.equal((await api('api/register-verify', { form: { otp: '135790' }, token })).status, 200);
  await api('api/vpa/register', { form: { vpa: 'keep@okbank' }, token });
  assert.equal(await stop(first), 0);
  assert.equal(first.out(), `devserver listening ${url}\n`, 'exactly one line on stdout');
  assert.match(first.err(), /development OTP .*135790/);
  assert.ok(!first.err().includes(token));

  const second = launch(['--port', '0', '--state', state]);
  const api2 = client(await second.ready);
  const w = await api2('api/wallet', { token });
  assert.equal(w.status, 200, 'the token survives the restart');
  assert.deepEqual(w.body.data, { amount: 0, unplayed_amount: 50, bonus: 10, new: '1' });
  assert.equal((await api2('api/vpa/find', { token })).body.data[0].vpa, 'keep@okbank');
  assert.equal(await stop(second), 0);
  assert.deepEqual(fs.readdirSync(state).sort(), ['state.json', 'uploads'], 'no temporary files are left behind');
});

test('bad arguments exit with status 2', async (t) => {
  const cases = [['--port', 'x'], ['--bot-wait', '-1'], ['--phase-seconds', '0'], ['--otp', '12'], ['--tls-cert', 'a.pem'], ['--nope'], ['--documented=yes']];
  for (const args of cases) {
    await t.test(args.join(' '), async () => {
      const p = spawn(process.execPath, [kEntry, ...args], { stdio: 'ignore' });
      const [code] = await once(p, 'exit');
      assert.equal(code, 2);
    });
  }
});

test('https with --tls-cert and --tls-key', async () => {
  const dir = tempDir();
  const cert = path.join(dir, 'cert.pem');
  const key = path.join(dir, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert, '-days', '1',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1'], { stdio: 'ignore' });
  const p = launch(['--port', '0', '--state', dir, '--tls-cert', cert, '--tls-key', key]);
  const url = await p.ready;
  assert.match(url, /^https:\/\//);
  const body = await new Promise((resolve, reject) => {
    https.get(`${url}health`, { ca: fs.readFileSync(cert) }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve(JSON.parse(text)));
    }).on('error', reject);
  });
  assert.equal(body.status, 'ok');
  assert.equal(await stop(p), 0);
});
