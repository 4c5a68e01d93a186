// The client's whole-process figures on a loopback devserver with a stored user: start to a menu
// with the stored balances and to the backend's answer (plain http/ws and https/wss), quit, idle
// wake-ups and CPU, resident memory (menu and match, headless), the window's frame statistics per
// screen (from the client's own frame log, under Xvfb) and the stripped size. Prints each beside
// the figure measured before these were worked on.
//   node bench/client_figures.js [--runs N] [--no-window] [--start-only] [--client FILE]
// (./run bench runs it; --start-only measures the start-up figures alone)
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const client = args.includes('--client') ? path.resolve(args[args.indexOf('--client') + 1]) : path.join(root, 'build/bin/tablorix-client');
const runs = Number(args[args.indexOf('--runs') + 1]) || 6;
const withWindow = !args.includes('--no-window');
const startOnly = args.includes('--start-only');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tablorix-figures-'));
const children = new Set();

function cleanUp() {
  for (const c of children) c.kill('SIGKILL');
  fs.rmSync(work, { recursive: true, force: true });
}
process.on('exit', cleanUp);
process.on('SIGINT', () => process.exit(130));

const nowMs = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const range = (xs, digits = 1) =>
  `${Math.min(...xs).toFixed(digits)}–${Math.max(...xs).toFixed(digits)} (median ${median(xs).toFixed(digits)})`;

// Starts a process; `lines` gets each stdout line with its arrival time.
function start(cmd, argv, opts = {}) {
  const child = spawn(cmd, argv, { stdio: ['ignore', 'pipe', 'pipe'], ...opts });
  children.add(child);
  child.startedAt = nowMs();
  child.lines = [];
  child.waiters = [];
  let partial = '';
  child.stdout.on('data', (chunk) => {
    const at = nowMs();
    partial += chunk;
    let i;
    while ((i = partial.indexOf('\n')) >= 0) {
      const line = partial.slice(0, i);
      partial = partial.slice(i + 1);
      child.lines.push({ at, line });
      child.waiters = child.waiters.filter((w) => !(w.re.test(line) && (w.resolve({ at, line }), true)));
    }
  });
  child.stderr.on('data', () => {});
  child.exited = new Promise((resolve) => child.on('exit', (code) => {
    children.delete(child);
    child.exitedAt = nowMs();
    resolve(code);
  }));
  return child;
}

function lineMatching(child, re, seconds = 60) {
  const seen = child.lines.find((l) => re.test(l.line));
  if (seen) return Promise.resolve(seen);
  return new Promise((resolve, reject) => {
    const w = { re, resolve };
    child.waiters.push(w);
    setTimeout(() => reject(new Error(`no line ${re} within ${seconds} s`)), seconds * 1000).unref();
    child.exited.then(() => reject(new Error(`exited before ${re}`)));
  });
}

function script(name, lines) {
  const file = path.join(work, name);
  fs.writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

// CPU nanoseconds (schedstat) and context switches summed over every thread, resident KB and the
// anonymous part of it (the process's own memory; the rest is shared libraries' file pages).
function processSample(pid) {
  let cpuNs = 0, switches = 0;
  for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      cpuNs += Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      for (const m of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)/gm)) switches += Number(m[1]);
    } catch { /* the thread ended */ }
  }
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(status)[1]);
  return { cpuNs, switches, rss: kb('VmRSS'), anon: kb('RssAnon'), at: nowMs() };
}

function rates(a, b) {
  const s = (b.at - a.at) / 1000;
  return { wakeups: (b.switches - a.switches) / s, cpuPercent: (100 * (b.cpuNs - a.cpuNs)) / 1e9 / s };
}

// A self-signed certificate for 127.0.0.1, trusted by the client as its extra CA.
function makeCertificate() {
  const cert = path.join(work, 'cert.pem'), key = path.join(work, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-days', '2',
    '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  return { cert, key };
}

async function startDevserver(extra = [], state = 'state', tls = null) {
  const tlsArgs = tls ? ['--tls-cert', tls.cert, '--tls-key', tls.key] : [];
  const server = start('node', [path.join(root, 'devserver'), '--port', '0', '--state', path.join(work, state), ...tlsArgs,
    '--otp', '123456', '--phase-seconds', '3', '--bot-wait', '1', ...extra],
  { env: { ...process.env, DEVSERVER_SETTINGS: JSON.stringify({ game: { ludo_dice: 4 } }) } });
  const { line } = await lineMatching(server, /^devserver listening /, 30);
  const url = line.split(' ')[2];
  return {
    server,
    env: {
      ...process.env, TABLORIX_BASE_URL: url, TABLORIX_REALTIME_URL: url.replace(/^http/, 'ws'),
      TABLORIX_LEAGUE_URL: `${url}league/`, TABLORIX_ANALYTICS_FILE: path.join(work, 'analytics.jsonl'),
      ...(tls ? { TABLORIX_CA_FILE: tls.cert } : {}),
    },
  };
}

const prefs = path.join(work, 'prefs.sqlite');
const balances = 'wait-for **/Wallet_Amount_Text text=₹60 30';
const toMatch = ['tap-if-shown **/ReferClose', 'tap **/PlayNow', 'press OnLudo2PlayerClick', 'press OnGameTypeClick dice', 'wait-for **/LudoBetPanel shown 30',
  'press OnBetSelectClick', 'tap-if-shown **/ConfirmStake', 'wait-for **/SearchingPanel shown 30', 'wait-for **/SearchingPanel hidden 120'];

function runClient(env, scriptFile, extra = [], prefsFile = prefs) {
  return start(client, ['--prefs', prefsFile, '--script', scriptFile, ...extra], { env });
}

async function signIn(env, prefsFile = prefs) {
  const c = runClient(env, script('signin.txt', [
    'wait-for **/Mobile_InputField shown 30', 'type **/Mobile_InputField 9876543210', 'press OnSendOTPClick',
    'wait-for **/Otp_Input_Screen shown 30', 'type **/Sing_Otp_InputField 123456', 'press OnletsGoClickOTPClick',
    'wait-for **/Enter_your_name_screen shown 30', 'type **/username_InputField Bench Player', 'press OnVerifyClick',
    balances, 'quit']), ['--headless'], prefsFile);
  if ((await c.exited) !== 0) throw new Error('sign-in failed');
}

// A devserver whose every list answers 100 000 rows (a 1 MB text in the first): the client opens
// each list; its log gives the most it held resident and the menu's worst frame after its first.
async function longLists() {
  const { server, env } = await startDevserver(['--long-lists', '100000'], 'state-long');
  const longPrefs = path.join(work, 'long-prefs.sqlite');
  try {
    await signIn(env, longPrefs);
    const log = path.join(work, 'long-lists.log');
    const c = runClient(env, script('long-lists.txt', [
      'wait-for **/menuPanel shown 30', 'wait-for **/TopUserContant/TopUserRow shown 60',
      'tap **/WalletHistoryButton', 'wait-for **/TransactionContent/TransactionRow shown 60', 'tap **/TransactionsBack',
      'tap **/LeaderBoardButton', 'wait-for **/LeaderBoardContent/LeaderBoardRow shown 60', 'tap **/LeaderBoardPanelBack',
      'tap **/LeaguesButton', 'wait-for **/LeagueContent/LeagueRow shown 60', 'tap **/LeaguePanelBack',
      'tap **/WalletAddCashButton', 'wait-for **/OfferContent/0 shown 60', 'wait 1', 'quit']),
    ['--headless', '--log', log], longPrefs);
    if ((await c.exited) !== 0) throw new Error('long lists run failed');
    const text = fs.readFileSync(log, 'utf8');
    const peak = Number(/client quits, peak resident ([\d.]+) MB/.exec(text)?.[1]);
    const worst = Math.max(...[...text.matchAll(/frames of screen menu: first [\d.]+ ms, then \d+ frames: .*worst ([\d.]+) ms/g)].map((m) => +m[1]));
    return { peak, worst };
  } finally {
    server.kill('SIGTERM');
  }
}

// Start to the stored balances on the strip, then to the backend's answer: the strip's text from
// the answer and the "Not current" mark gone.
async function startUp(env, prefsFile = prefs) {
  const file = script('start.txt', [balances, 'wait-for **/Balances_Not_Current hidden 30', 'quit']);
  const starts = [], answers = [], quits = [];
  for (let i = 0; i < runs + 1; i++) {
    const c = runClient(env, file, ['--headless'], prefsFile);
    const shown = await lineMatching(c, /automation line 2: wait-for/, 30);
    const answered = await lineMatching(c, /automation line 3: quit/, 30);
    if ((await c.exited) !== 0) throw new Error('start-up run failed');
    if (i === 0) continue;  // warm-up: page cache, devserver's first answers
    starts.push(shown.at - c.startedAt);
    answers.push(answered.at - c.startedAt);
    quits.push(c.exitedAt - answered.at);
  }
  return { starts, answers, quits };
}

// The same start against a devserver on https/wss, as production runs.
async function startUpOverTls() {
  const { server, env } = await startDevserver([], 'state-tls', makeCertificate());
  const tlsPrefs = path.join(work, 'tls-prefs.sqlite');
  try {
    await signIn(env, tlsPrefs);
    return await startUp(env, tlsPrefs);
  } finally {
    server.kill('SIGTERM');
  }
}

function startRows(plain, tls) {
  row('start to a menu with the stored balances (ms)', '100–130', range(plain.starts), '≤ 40');
  row('start to the balances loaded, http/ws (ms)', 'not measured', range(plain.answers), '≤ 20');
  row('start to the stored balances, https/wss (ms)', 'not measured', range(tls.starts), '');
  row('start to the balances loaded, https/wss (ms)', 'not measured', range(tls.answers), '≤ 25');
  row('start to the balances loaded, https/wss over http/ws', 'not measured', (median(tls.answers) / median(plain.answers)).toFixed(2), '≤ 1.25');
  row('quit (ms)', 'about 17', range(plain.quits), '≤ 5');
}

// Idle on the menu (after the menu's delayed requests), then resident memory in a bot match.
async function headlessIdleAndMemory(env) {
  const lines = [balances, 'wait 12', ...toMatch, 'wait 4', 'wait 2', 'quit'];
  const c = runClient(env, script('idle.txt', lines), ['--headless', '--bot']);
  await lineMatching(c, /automation line 2: wait/, 30);
  await sleep(4000);
  const a = processSample(c.pid);
  await sleep(6000);
  const b = processSample(c.pid);
  await lineMatching(c, new RegExp(`automation line ${lines.length - 1}: wait`), 200);  // 4 s into the match
  const match = processSample(c.pid);
  if ((await c.exited) !== 0) throw new Error('idle/match run failed');
  return { ...rates(a, b), menuRss: b.rss, menuAnon: b.anon, matchRss: match.rss, matchAnon: match.anon };
}

// Idle on the menu with the script read from standard input, the next line not yet written.
async function stdinIdle(env) {
  const c = start(client, ['--prefs', prefs, '--script', '-', '--headless'], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  c.stdin.write(`${balances}\n`);
  await lineMatching(c, /automation line 1: wait-for/, 30);
  await sleep(4000);
  const a = processSample(c.pid);
  await sleep(6000);
  const idle = rates(a, processSample(c.pid));
  c.stdin.end('quit\n');
  if ((await c.exited) !== 0) throw new Error('standard input run failed');
  return idle;
}

async function startXvfb(width, height) {
  const x = start('Xvfb', ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp']);
  const { line } = await lineMatching(x, /^\d+$/, 20);
  return { x, display: `:${line.trim()}` };
}

// A window at one size: idle CPU on the menu, then a whole bot match; the frame log per screen.
async function windowRun(env, width, height) {
  const { x, display } = await startXvfb(width, height);
  const log = path.join(work, `window-${width}.log`);
  try {
    const c = runClient({ ...env, DISPLAY: display }, script(`window-${width}.txt`, [
      balances, 'wait 12', ...toMatch, 'wait-for **/GameWinPanle shown 600', 'wait 2', 'quit']),
    ['--bot', '--size', `${width}x${height}`, '--log', log]);
    await lineMatching(c, /automation line 2: wait/, 30);
    await sleep(4000);
    const a = processSample(c.pid);
    await sleep(6000);
    const idle = rates(a, processSample(c.pid));
    if ((await c.exited) !== 0) throw new Error(`window run at ${width}x${height} failed`);
    const screens = fs.readFileSync(log, 'utf8').split('\n')
      .map((l) => /frames of screen (\S+): first ([\d.]+) ms(?:, then (\d+) frames: p50 ([\d.]+) ms, p99 ([\d.]+) ms, worst ([\d.]+) ms)?/.exec(l))
      .filter(Boolean)
      .map((m) => ({ screen: m[1], first: +m[2], frames: +(m[3] || 0), p50: +(m[4] || 0), p99: +(m[5] || 0), worst: +(m[6] || 0) }));
    return { idle, screens };
  } finally {
    x.kill('SIGTERM');
  }
}

function strippedSize() {
  const out = path.join(work, 'stripped');
  execFileSync('strip', ['--strip-all', '-o', out, client]);
  return fs.statSync(out).size / 1e6;
}

function row(what, before, now, goal) {
  console.log(`| ${what} | ${before} | ${now} | ${goal} |`);
}

async function main() {
  const { server, env } = await startDevserver();
  await signIn(env);
  const plain = await startUp(env);
  if (startOnly) {
    server.kill('SIGTERM');
    const tls = await startUpOverTls();
    console.log(`\nstart-up figures (headless; ${runs} runs; loopback devserver, stored user)\n`);
    console.log('| figure | at the start of this work | now | goal |');
    console.log('| --- | --- | --- | --- |');
    startRows(plain, tls);
    return;
  }
  const idle = await headlessIdleAndMemory(env);
  const stdinIdleRates = await stdinIdle(env);
  const windows = [];
  const hasXvfb = (() => { try { execFileSync('sh', ['-c', 'command -v Xvfb']); return true; } catch { return false; } })();
  if (withWindow && hasXvfb) for (const [w, h] of [[450, 800], [1080, 1920]]) windows.push({ w, h, ...(await windowRun(env, w, h)) });
  server.kill('SIGTERM');
  const tls = await startUpOverTls();
  const long = await longLists();

  console.log(`\nclient figures (headless unless said; ${runs} runs; loopback devserver, stored user)\n`);
  console.log('| figure | at the start of this work | now | goal |');
  console.log('| --- | --- | --- | --- |');
  startRows(plain, tls);
  row('resident on the menu (MB)', '30', (idle.menuRss / 1024).toFixed(1), '16');
  row('resident in a match (MB)', 'not measured', (idle.matchRss / 1024).toFixed(1), '16');
  row('of which anonymous, on the menu (MB)', 'not measured', (idle.menuAnon / 1024).toFixed(1), '');
  row('of which anonymous, in a match (MB)', 'not measured', (idle.matchAnon / 1024).toFixed(1), '');
  row('wake-ups per idle second on the menu', 'about 60 (a frame each 1/60 s)', idle.wakeups.toFixed(1), '');
  row('CPU idle on the menu (% of a core)', 'not measured', idle.cpuPercent.toFixed(2), '');
  row('wake-ups per idle second on the menu, script on standard input', 'about 58', stdinIdleRates.wakeups.toFixed(1), '≤ 2');
  for (const win of windows) {
    row(`window ${win.w}x${win.h}: CPU idle on the menu (% of a core)`, '1.65–1.75', win.idle.cpuPercent.toFixed(2), '< 0.2');
    row(`window ${win.w}x${win.h}: wake-ups per idle second on the menu`, 'about 60', win.idle.wakeups.toFixed(1), '≤ 2');
  }
  row('lists of 100 000 rows: peak resident (MB)', '2260 (the history alone)', long.peak.toFixed(1), '');
  row('lists of 100 000 rows: worst menu frame after its first (ms)', '7000', long.worst.toFixed(1), '');
  row('stripped client (MB)', '3.83', strippedSize().toFixed(2), '≤ 3.0');
  for (const win of windows) {
    console.log(`\nwindow ${win.w}x${win.h}, frames per screen (work per frame: engine, drawing, painting)\n`);
    console.log('| screen | first frame (ms) | frames after it | p50 (ms) | p99 (ms) | worst (ms) |');
    console.log('| --- | --- | --- | --- | --- | --- |');
    for (const s of win.screens) console.log(`| ${s.screen} | ${s.first} | ${s.frames} | ${s.p50} | ${s.p99} | ${s.worst} |`);
  }
  if (withWindow && !hasXvfb) console.log('\n(no Xvfb: window figures skipped)');
}

main().then(() => process.exit(0), (e) => { console.error(`client figures: ${e.message}`); process.exit(1); });
