#!/usr/bin/env node
'use strict';
// node devserver [--port N] [--state DIR] [--bot-wait S] [--phase-seconds S] [--grace-seconds S]
//                [--ping-seconds S] [--otp CODE] [--tls-cert FILE --tls-key FILE] [--long-lists N] [--match-record FILE]
//                [--documented]
const { startServer } = require('./src/server');

const kUsage = 'usage: node devserver [--port N] [--state DIR] [--bot-wait S] [--phase-seconds S] '
  + '[--grace-seconds S] [--ping-seconds S] [--otp CODE] [--tls-cert FILE --tls-key FILE] [--long-lists N] [--match-record FILE] [--documented]';

function parseArgs(argv) {
  const o = {};
  const seconds = (v, name) => {
    const n = Number(v);
    if (!(n > 0) || !Number.isFinite(n)) throw new Error(`${name} needs a positive number of seconds`);
    return n;
  };
  const setters = {
    '--port': (v) => {
      if (!/^\d+$/.test(v) || Number(v) > 65535) throw new Error('--port needs 0..65535');
      o.port = Number(v);
    },
    '--state': (v) => { o.stateDir = v; },
    '--bot-wait': (v) => { o.botWait = seconds(v, '--bot-wait'); },
    '--phase-seconds': (v) => { o.phaseSeconds = seconds(v, '--phase-seconds'); },
    '--grace-seconds': (v) => { o.graceSeconds = seconds(v, '--grace-seconds'); },
    '--ping-seconds': (v) => { o.pingSeconds = seconds(v, '--ping-seconds'); },
    '--otp': (v) => {
      if (!/^\d{6}$/.test(v)) throw new Error('--otp needs six digits');
      o.otp = v;
    },
    '--tls-cert': (v) => { o.tlsCert = v; },
    '--match-record': (v) => { o.matchRecord = v; },
    '--tls-key': (v) => { o.tlsKey = v; },
    '--long-lists': (v) => {
      if (!/^\d{1,7}$/.test(v) || Number(v) < 1) throw new Error('--long-lists needs a number of rows');
      o.longLists = Number(v);
    },
  };
  // Flags without a value.
  const switches = {
    // Only the documented API: every extension a client may use is off (see README).
    '--documented': () => { o.documented = true; },
  };
  for (let i = 0; i < argv.length; i++) {
    const [name, inline] = argv[i].split(/=(.*)/s, 2);
    if (name === '--help' || name === '-h') { console.log(kUsage); process.exit(0); }
    if (switches[name]) {
      if (inline !== undefined) throw new Error(`${name} takes no value`);
      switches[name]();
      continue;
    }
    const set = setters[name];
    if (!set) throw new Error(`unknown argument: ${argv[i]}`);
    const value = inline ?? argv[++i];
    if (value === undefined) throw new Error(`${name} needs a value`);
    set(value);
  }
  if (!o.tlsCert !== !o.tlsKey) throw new Error('--tls-cert and --tls-key go together');
  return o;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`devserver: ${e.message}\n${kUsage}`);
    process.exit(2);
  }
  const log = (line) => console.error(`[devserver] ${line}`);
  const server = await startServer({ ...options, log });
  console.log(`devserver listening ${server.url}`);
  const stop = async () => {
    await server.close();
    process.exit(0);
  };
  process.once('SIGTERM', stop);
  process.once('SIGINT', stop);
}

main().catch((e) => {
  console.error(`devserver: ${e.stack ?? e}`);
  process.exit(1);
});
