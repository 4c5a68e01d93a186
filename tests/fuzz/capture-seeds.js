'use strict';
// Writes the fuzzing seed corpus from real devserver answers: every REST answer the client
// reads, the menu's realtime envelopes and the envelopes of one whole match against the bot.
//   node tests/fuzz/capture-seeds.js [OUT_DIR]   (default: tests/fuzz/corpus)
const fs = require('fs');
const path = require('path');
const { start, signIn, joined } = require('../../devserver/test/helpers');

const out = path.resolve(process.argv[2] ?? path.join(__dirname, 'corpus'));

function write(target, name, text) {
  const dir = path.join(out, target);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, name), text);
}

const line = (envelope) => JSON.stringify(envelope);

async function main() {
  const server = await start({ botWait: 0.2, phaseSeconds: 1.5 });
  try {
    // REST: the first line names the endpoint, the rest is the body as the devserver sent it.
    const reg = await server.api('api/register', { form: { mobile: '+919876500001', deviceId: 'seed' }, token: '' });
    write('rest_answers', 'api-register', `api/register\n${reg.text}`);
    const token = reg.body.data.Token;
    const ver = await server.api('api/register-verify', { form: { otp: '424242', deviceId: 'seed' }, token });
    write('rest_answers', 'api-register-verify', `api/register-verify\n${ver.text}`);
    write('rest_answers', 'api-register-verify-wrong', 'api/register-verify\n' +
      (await server.api('api/register-verify', { form: { otp: '000000', deviceId: 'seed' }, token })).text);
    for (const p of ['api/game-play-setting-time', 'api/ludo-table', 'api/game-play-amount-logic', 'api/top-10',
      'api/wallet', 'api/add-cash-button-display', 'api/force-update', 'api/get-last-withdrawal']) {
      const res = await server.api(p, { token });
      write('rest_answers', p.replace(/\//g, '-'), `${p}\n${res.text}`);
    }

    // The league server's answers, named "league:" + path.
    write('rest_answers', 'league-leagueCheck', 'league:leagueCheck\n' +
      (await server.api('league/leagueCheck', { form: { userId: '9876500001' } })).text);
    write('rest_answers', 'league-league', `league:league\n${(await server.api('league/league')).text}`);

    // The menu: the join handshake, profile answers, an edit and its refusal, the live count.
    const user = await signIn(server.api, '9876500002');
    const c = await joined(server.url, user);
    c.send('EDIT_PROFILE', { name: 'Seed Player', email: '', address: '', city: 'Pune', state: '', country: '' });
    await c.next('EDIT_PROFILE');
    c.send('EDIT_PROFILE', { profile_pic: '3' });
    await c.next('EDIT_PROFILE', () => true, { from: c.seen.length });
    const menu = c.seen.map(line);
    for (const [i, text] of menu.entries()) write('menu_events', `envelope-${i}`, `${text}\n`);
    write('menu_events', 'all', `${menu.join('\n')}\n`);

    // A match against the bot, played by rolling in every own dice phase and moving the first
    // token the server accepts, until the player leaves.
    const from = c.seen.length;
    c.send('GPLS', null);
    c.send('GPL', { amount: '0', type: 'time', type_number: 300 });
    let mySeat = null;
    let tryToken = 0;
    c.socket.on('res', (m) => {
      const d = m.data ?? {};
      if (m.en === 'GPL' && d.seat === '2') {
        const me = (d.user ?? []).findIndex((u) => u.user_id === user.id);
        mySeat = String(me);
      }
      if (m.en === 'DGTS' && d.turn === mySeat) c.send('ROLL_DICE', null);
      if (m.en === 'GTS' && d.turn === mySeat) { tryToken = 1; c.send('TURN', { token: `${mySeat === '0' ? 'r' : 'y'}-1`, position: '0' }); }
      if (m.en === 'TURN' && d.msg !== 'Turn Success!' && tryToken > 0 && tryToken < 4) {
        tryToken += 1;
        c.send('TURN', { token: `${mySeat === '0' ? 'r' : 'y'}-${tryToken}`, position: '0' });
      }
    });
    // Some turns, then leaving, which the server answers with the result.
    const deadline = Date.now() + 45000;
    while (c.seen.length - from < 80 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
    c.send('LEFT_TABLE', null);
    await Promise.race([c.next('WINNER', () => true, { from }), new Promise((r) => setTimeout(r, 10000))]);
    // The local user is "u-me" on the fuzzed match screen.
    const match = c.seen.slice(from).map((m) => line(m).split(user.id).join('u-me'));
    write('match_events', 'whole-match', `${match.join('\n')}\n`);
    for (let i = 0; i + 10 < match.length; i += 10) write('match_events', `from-${i}`, `${match.slice(i, i + 12).join('\n')}\n`);
    // The packet parser: the frames of the first events as Engine.IO/Socket.IO packets.
    write('packet', 'open', '0{"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}');
    write('packet', 'connect', '40{"sid":"def"}');
    write('packet', 'ping', '2');
    write('packet', 'refused', '44{"message":"invalid token"}');
    for (const [i, text] of [...menu, ...match].slice(0, 20).entries()) write('packet', `event-${i}`, `42["res",${text}]`);
    c.close();
    console.log(`seed corpus written to ${out}: ${menu.length} menu and ${match.length} match envelopes`);
  } finally {
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
