// The official socket.io client against the benchmark's server: request round trips and the
// CPU a burst of pushed events costs it. Prints one JSON line.
// usage: node bench/js_client.js PORT ROUND_TRIPS BURST
'use strict';
const { io } = require('socket.io-client');

const [port, roundTrips, burst] = process.argv.slice(2).map(Number);
const kTurn = { en: 'TURN', data: { msg: 'Turn Success!', data: { currentToken: 'r-1', score: 3 } } };

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }

async function main() {
  const socket = io(`http://127.0.0.1:${port}`, { transports: ['websocket'], auth: { token: '' } });
  await new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('connect_error', reject); });
  let waiting = null;
  let turns = 0;
  let burstDone = null;
  socket.on('res', (m) => {
    if (m.en === 'ROLL_DICE' && waiting) { const w = waiting; waiting = null; w(); }
    if (m.en === 'TURN' && ++turns === burst && burstDone) burstDone();
  });
  const rtts = [];
  for (let i = 0; i < roundTrips; i++) {
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => { waiting = resolve; socket.emit('req', { en: 'ROLL_DICE', data: null }); });
    rtts.push(Number(process.hrtime.bigint() - t0) / 1000);
  }
  const warm = rtts.slice(Math.floor(roundTrips / 10)).sort((a, b) => a - b);
  const cpu0 = process.cpuUsage();
  const t0 = process.hrtime.bigint();
  await new Promise((resolve) => { burstDone = resolve; socket.emit('req', { en: 'GPLS', data: { push: [kTurn], repeat: burst } }); });
  const wall = Number(process.hrtime.bigint() - t0) / 1e6;
  const cpu = process.cpuUsage(cpu0);
  console.log(JSON.stringify({
    p50_us: quantile(warm, 0.5), p99_us: quantile(warm, 0.99),
    user_us_per_event: cpu.user / burst, kernel_us_per_event: cpu.system / burst, burst_seconds: wall,
  }));
  socket.close();
}

main().catch((e) => { console.error(e); process.exit(1); });
