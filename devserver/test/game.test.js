'use strict';
// Full matches over socket.io between scripted clients (and the bot), with short phases.
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { start, signIn, connect, joined, tempDir } = require('./helpers');
const { scriptedDice } = require('../src/game/rules');
const { loadBoard } = require('../src/game/board');

const board = loadBoard();
const kGame = { ludo_classic_time: 2, superfast_time: 1.5, ludo_dice: 2, score_target: 12 };

// The client's GPL request for a rule set ("time2" goes out as "time").
function gplRequest(ruleSet, amount) {
  const typeNumber = { time: kGame.ludo_classic_time, time2: kGame.superfast_time, score: 180, dice: kGame.ludo_dice }[ruleSet];
  return { amount: String(amount), type: ruleSet === 'time2' ? 'time' : ruleSet, type_number: ruleSet === 'score' ? kGame.score_target : typeNumber };
}

// Plays a seat like the client: rolls on its DGTS, moves the first token that can move on
// its GTS, and reports the token's position as the board names it.
function autoplay(c, user, { idle = false } = {}) {
  const st = { seat: null, progress: [0, 0, 0, 0], dice: 0 };
  c.socket.on('res', ({ en, data }) => {
    if (en === 'GPL' && data.seat === '2') st.seat = data.user.findIndex((u) => u.user_id === user.id);
    if (st.seat === null || idle) return;
    const me = String(st.seat);
    const label = board.seats[st.seat].label;
    const path = board.seats[st.seat].path;
    if (en === 'DGTS' && data.turn === me) c.send('ROLL_DICE', null);
    if (en === 'ROLL_DICE' && data.turn === me) st.dice = data.dice;
    if (en === 'GTS' && data.turn === me) {
      const i = st.progress.findIndex((p) => p + st.dice <= 57);
      const position = st.progress[i] === 0 ? '0' : path[st.progress[i] - 1];
      c.send('TURN', { token: `${label}-${i + 1}`, position });
    }
    if (en === 'TURN' && data.msg === 'Turn Success!') {
      const t = data.data;
      if (t.turn === me) st.progress[Number(t.currentToken.slice(2)) - 1] = path.indexOf(t.newPosition) + 1;
      for (const k of t.killed ?? []) if (k.startsWith(label)) st.progress[Number(k.slice(2)) - 1] = 0;
    }
  });
  return st;
}

async function server(t, dice) {
  const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 0.5, settings: { game: kGame }, diceFactory: () => scriptedDice(dice) });
  t.after(() => s.close());
  return s;
}

async function twoPlayers(s, ruleSet, amount, opts = [{}, {}]) {
  const users = [await signIn(s.api, '9700000001'), await signIn(s.api, '9700000002')];
  const clients = [];
  for (const u of users) clients.push(await joined(s.url, u));
  const players = clients.map((c, i) => autoplay(c, users[i], opts[i]));
  clients[0].send('GPLS', null);
  const gpls = await clients[0].next('GPLS');
  assert.equal(gpls.data.data.ludo_dice, kGame.ludo_dice);
  clients[0].send('GPL', gplRequest(ruleSet, amount));
  const first = await clients[0].next('GPL');
  assert.equal(first.data.seat, '1');
  assert.deepEqual(first.data.user.map((x) => x.user_id), [users[0].id]);
  clients[1].send('GPL', gplRequest(ruleSet, amount));
  const seated = await Promise.all(clients.map((c) => c.next('GPL', (d) => d.seat === '2')));
  for (const g of seated) {
    assert.deepEqual(g.data.user.map((x) => x.user_id), [users[0].id, users[1].id]);
    for (const k of ['user_id', 'name', 'ludo_play', 'ludo_winner', 'withdrawal', 'profile_pic']) assert.ok(k in g.data.user[0], k);
    assert.equal(g.data.type_number, gplRequest(ruleSet, amount).type_number);
  }
  return { users, clients, players };
}

const winners = (clients) => Promise.all(clients.map((c) => c.next('WINNER')));
const closeAll = (clients) => clients.forEach((c) => c.close());

test('a "time" match for a stake ends on the clock; the prize goes to the higher score', async (t) => {
  const s = await server(t, [2, 1]);
  const { users, clients } = await twoPlayers(s, 'time', 10);
  const [w0, w1] = await winners(clients);
  assert.deepEqual(w0, w1, 'both players see the same result');
  const g = w0.data.data;
  assert.equal(g.resion, 'timeout');
  const [a, b] = g.gameData.user;
  // The higher total wins; equal totals (no chance was missed here) go to seat 1.
  assert.equal(g.gameData.winnerId, a.total > b.total ? a.user_id : b.user_id);
  const wallets = await Promise.all(users.map((u) => s.api('api/wallet', { token: u.token })));
  const byId = Object.fromEntries(users.map((u, i) => [u.id, wallets[i].body.data]));
  const loserId = users.find((u) => u.id !== g.gameData.winnerId).id;
  assert.deepEqual(byId[g.gameData.winnerId], { amount: 19, unplayed_amount: 40.5, bonus: 9.5, new: '1' });
  assert.deepEqual(byId[loserId], { amount: 0, unplayed_amount: 40.5, bonus: 9.5, new: '1' });
  assert.ok(!s.logs.some((l) => l.includes('reported at')), 'the clients and the server agree on every position');
  const tx = (await s.api('api/transaction/0/100', { token: users.find((u) => u.id === g.gameData.winnerId).token })).body.data;
  assert.deepEqual(tx.slice(0, 2).map((x) => x.amount), ['+19', '-10']);
  assert.deepEqual(tx.slice(0, 2).map((x) => x.description), ['Ludo win', 'Ludo entry fee'], 'kinds in words');
  closeAll(clients);
});

test('with only the documented API: a TURN and a WINNER carry only their documented fields, and a re-joined player is told nothing but the match\'s events', async (t) => {
  const s = await start({ documented: true, phaseSeconds: 0.2, botWait: 30, graceSeconds: 0.5, settings: { game: kGame }, diceFactory: () => scriptedDice([6, 3]) });
  t.after(() => s.close());
  const { users, clients } = await twoPlayers(s, 'time', 0);
  const turn = (await clients[1].next('TURN', (d) => d.msg === 'Turn Success!')).data.data;
  assert.deepEqual(Object.keys(turn).sort(), ['currentToken', 'kill', 'opponentScore', 'score', 'turn', 'turn_count']);
  clients[1].close();
  const again = await joined(s.url, users[1]);
  await again.next('DGTS');
  again.send('GPL', gplRequest('time', 0));
  assert.equal((await again.next('GPL', (d) => d.err === '1')).data.msg, 'Already seated');
  const g = (await again.next('WINNER')).data.data;
  assert.notEqual(g.resion, 'disconnect', 'the re-joined player keeps the seat');
  assert.deepEqual(Object.keys(g.gameData).sort(), ['user', 'winnerId']);
  assert.ok(!again.seen.some((m) => m.en === 'MATCH_STATE'));
  closeAll([...clients, again]);
});

test('a "time2" match against the bot after --bot-wait', async (t) => {
  const s = await start({ phaseSeconds: 0.2, botWait: 0.1, settings: { game: kGame } });
  t.after(() => s.close());
  const u = await signIn(s.api, '9700000003');
  const c = await joined(s.url, u);
  autoplay(c, u);
  c.send('GPL', gplRequest('time2', 0));
  const seated = await c.next('GPL', (d) => d.seat === '2');
  assert.equal(seated.data.user[0].user_id, u.id);
  assert.match(seated.data.user[1].user_id, /^bot-/);
  const w = (await c.next('WINNER')).data.data;
  assert.ok(['timeout', 'score'].includes(w.resion), w.resion);
  assert.equal(w.gameData.prize, 0, 'a free table has no prize');
  c.close();
});

test('a "score" match ends when a player reaches the target', async (t) => {
  const s = await server(t, [6, 6, 6]);
  const { users, clients } = await twoPlayers(s, 'score', 0);
  const g = (await clients[1].next('WINNER')).data.data;
  assert.equal(g.resion, 'score');
  assert.equal(g.gameData.winnerId, users[0].id);
  assert.deepEqual(g.gameData.user.map((x) => x.total), [12, 0]);
  closeAll(clients);
});

test('--match-record: each accepted move\'s board, as the TURN answers gave it, one line a move', async (t) => {
  const record = path.join(tempDir(), 'moves.jsonl');
  const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 0.5, settings: { game: kGame }, diceFactory: () => scriptedDice([6, 6, 6]), matchRecord: record });
  t.after(() => s.close());
  const { users, clients } = await twoPlayers(s, 'score', 0);
  const turns = [];
  clients[1].socket.on('res', ({ en, data }) => { if (en === 'TURN' && data.msg === 'Turn Success!') turns.push(data.data.board); });
  await clients[1].next('WINNER');
  const lines = fs.readFileSync(record, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  assert.ok(turns.length >= 2, `${turns.length} moves`);
  assert.deepEqual(lines.map((l) => l.board), turns);
  for (const l of lines) assert.deepEqual(l.users, [users[0].id, users[1].id]);
  closeAll(clients);
});

test('a "dice" match ends when both move allowances are used, with turn_count per mover', async (t) => {
  const s = await server(t, [3, 2, 3, 2]);
  const { users, clients } = await twoPlayers(s, 'dice', 0);
  const g = (await clients[0].next('WINNER')).data.data;
  assert.equal(g.resion, 'dice');
  assert.equal(g.gameData.winnerId, users[0].id);
  assert.deepEqual(g.gameData.user.map((x) => x.total), [6, 4]);
  const counts = clients[0].seen.filter((m) => m.en === 'TURN').map((m) => [m.data.data.turn, m.data.data.turn_count]);
  assert.deepEqual(counts, [['0', 1], ['1', 1], ['0', 2], ['1', 2]]);
  closeAll(clients);
});

test('result reasons over the channel', async (t) => {
  await t.test('"left": LEFT_TABLE hands the match to the opponent', async (tt) => {
    const s = await server(tt, [1]);
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[0].next('DGTS');
    clients[0].send('LEFT_TABLE', null);
    const g = (await clients[1].next('WINNER')).data.data;
    assert.deepEqual([g.resion, g.gameData.winnerId], ['left', users[1].id]);
    await clients[0].next('LEFT_TABLE');
    closeAll(clients);
  });
  await t.test('"disconnect": the last connection of a player closes', async (tt) => {
    const s = await server(tt, [1]);
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('DGTS');
    clients[1].close();
    const g = (await clients[0].next('WINNER')).data.data;
    assert.deepEqual([g.resion, g.gameData.winnerId], ['disconnect', users[0].id]);
    closeAll(clients);
  });
  await t.test('a player who re-joins within the grace period is told the match\'s state', async (tt) => {
    const s = await server(tt, [6, 3]);
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('TURN', (d) => d.msg === 'Turn Success!');
    clients[1].close();
    const again = await joined(s.url, users[1]);
    const st = (await again.next('MATCH_STATE')).data;
    assert.deepEqual([st.type, st.type_number, st.amount], ['time', kGame.ludo_classic_time, '0']);
    assert.deepEqual(st.user.map((u) => u.user_id), [users[0].id, users[1].id]);
    assert.deepEqual(st.board.map((b) => [b.seat, b.user_id, b.tokens.length]), [['0', users[0].id, 4], ['1', users[1].id, 4]]);
    assert.ok(st.board[0].tokens.some((p) => p !== '0'), 'the moves made so far are on the board');
    assert.equal(st.score.length, 2);
    assert.deepEqual(st.skip.length, 2);
    assert.ok(['dice', 'move', 'pause'].includes(st.phase), st.phase);
    assert.ok(st.timer >= 0 && st.timer <= 0.2, `timer ${st.timer}`);
    assert.ok(st.time_left >= 0 && st.time_left <= kGame.ludo_classic_time);
    const g = (await clients[0].next('WINNER')).data.data;
    assert.notEqual(g.resion, 'disconnect', 'the re-joined player keeps the seat');
    closeAll([...clients, again]);
  });
  await t.test('a player whose match ended while it was away is told the result on re-joining', async (tt) => {
    const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 5, settings: { game: kGame }, diceFactory: () => scriptedDice([1]) });
    tt.after(() => s.close());
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('DGTS');
    clients[1].close();
    const g = (await clients[0].next('WINNER')).data.data;
    assert.deepEqual([g.resion, g.gameData.winnerId], ['skip', users[0].id]);
    const again = await joined(s.url, users[1]);
    assert.deepEqual((await again.next('WINNER')).data.data, g);
    assert.ok(!again.seen.some((m) => m.en === 'MATCH_STATE'));
    closeAll([...clients, again]);
  });
  await t.test('a player whose connection went silent (held by the server, never closed) is told the result on coming back', async (tt) => {
    // Pings every 0.2 s: a connection unheard for 0.4 s counts as gone, long before Socket.IO's
    // own 20 s timeout closes it.
    const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 5, pingSeconds: 0.2, settings: { game: kGame }, diceFactory: () => scriptedDice([1]) });
    tt.after(() => s.close());
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('DGTS');
    clients[1].socket.io.engine.transport.ws._socket.pause();  // nothing read, nothing answered
    const g = (await clients[0].next('WINNER')).data.data;
    assert.equal(g.gameData.winnerId, users[0].id);
    const again = await joined(s.url, users[1]);
    assert.deepEqual((await again.next('WINNER')).data.data, g);
    // The live player had it at the end: joining again tells it nothing (the WINNER would come
    // before the profile that joined() waits for).
    const back = await joined(s.url, users[0]);
    assert.ok(!back.seen.some((m) => m.en === 'WINNER'));
    closeAll([...clients, again, back]);
  });
  await t.test('the missed result is still told after longer than the grace period, once', async (tt) => {
    const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 0.3, settings: { game: kGame }, diceFactory: () => scriptedDice([1]) });
    tt.after(() => s.close());
    const { users, clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('DGTS');
    clients[1].close();
    const g = (await clients[0].next('WINNER')).data.data;
    // A whole grace period runs out after the end: another pair's match goes to the player left
    // when the one who dropped stays away.
    const pair = [];
    for (const mobile of ['9700000005', '9700000006']) pair.push(await joined(s.url, await signIn(s.api, mobile)));
    for (const c of pair) c.send('GPL', gplRequest('time', 0));
    await pair[1].next('GPL', (d) => d.seat === '2');
    pair[1].close();
    assert.equal((await pair[0].next('WINNER')).data.data.resion, 'disconnect');
    const again = await joined(s.url, users[1]);
    assert.deepEqual((await again.next('WINNER')).data.data, g);
    again.close();
    // A result the join brings comes before the answer to the PROFILE_DETAILS sent after it.
    const later = await joined(s.url, users[1]);
    assert.ok(later.seen.some((m) => m.en === 'PROFILE_DETAILS'));
    assert.ok(!later.seen.some((m) => m.en === 'WINNER'), 'told once');
    closeAll([...clients, ...pair, later]);
  });
  await t.test('a seated player asking for a table again is refused and told its match\'s state', async (tt) => {
    const s = await server(tt, [6, 3]);
    const { clients } = await twoPlayers(s, 'time', 0);
    await clients[1].next('DGTS');
    clients[1].send('GPL', gplRequest('time', 0));
    const refusal = await clients[1].next('GPL', (d) => d.err === '1');
    assert.equal(refusal.data.msg, 'Already seated');
    const st = (await clients[1].next('MATCH_STATE')).data;
    assert.equal(st.board.length, 2);
    closeAll(clients);
  });
  await t.test('"skip": a player who never rolls misses three chances', async (tt) => {
    const s = await server(tt, [1]);
    const { users, clients } = await twoPlayers(s, 'time', 0, [{ idle: true }, {}]);
    const g = (await clients[1].next('WINNER')).data.data;
    assert.deepEqual([g.resion, g.gameData.winnerId], ['skip', users[1].id]);
    const skips = clients[1].seen.filter((m) => m.en === 'DGTE').map((m) => m.data);
    assert.deepEqual(skips, [{ turn: '0', skip: 1 }, { turn: '0', skip: 2 }, { turn: '0', skip: 3 }]);
    closeAll(clients);
  });
});

test('seating is refused without funds, without a token, and for a foreign JOIN_USER', async (t) => {
  const s = await server(t, [1]);
  const [a, b] = [await signIn(s.api, '9700000011'), await signIn(s.api, '9700000012')];

  await t.test('a stake the balances cannot cover', async () => {
    const c = await joined(s.url, a);
    c.send('GPL', gplRequest('time', 100));
    const r = await c.next('GPL');
    assert.deepEqual([r.data.err, r.data.msg], ['1', 'Insufficient balance']);
    c.send('GPL', { amount: '7', type: 'time', type_number: 2 });
    assert.equal((await c.next('GPL', (d) => d.msg !== 'Insufficient balance')).data.msg, 'No table with this amount');
    c.close();
  });

  await t.test('a connection without a token is not asked to join and cannot play', async () => {
    const c = connect(s.url, '');
    await c.next('online');
    const ignored = s.logs.length;
    c.send('JOIN_USER', { user_id: a.id });
    c.send('GPL', gplRequest('time', 0));
    c.send('PROFILE_DETAILS', null);
    await s.logged(/PROFILE_DETAILS ignored: connection has no valid token/);
    assert.equal(s.logs.slice(ignored).filter((l) => l.includes('no valid token')).length, 3);
    assert.deepEqual(c.seen.map((m) => m.en).filter((en) => en !== 'online'), []);
    c.close();
  });

  await t.test("JOIN_USER naming another user does not bind the connection", async () => {
    const c = connect(s.url, b.token);
    await c.next('CALL_JOIN_USER');
    c.send('JOIN_USER', { user_id: a.id });
    c.send('GPL', gplRequest('time', 0));
    c.send('PROFILE_DETAILS', null);
    await c.next('PROFILE_DETAILS');
    assert.equal(c.seen.filter((m) => m.en === 'GPL').length, 0);
    assert.ok(s.logs.some((l) => l.includes('JOIN_USER ignored')));
    c.close();
  });
});

test('online count follows joined users', async (t) => {
  const s = await server(t, [1]);
  const [a, b] = [await signIn(s.api, '9700000021'), await signIn(s.api, '9700000022')];
  const ca = await joined(s.url, a);
  await ca.next('online', (d) => d.count === 1);
  const cb = await joined(s.url, b);
  await ca.next('online', (d) => d.count === 2);
  cb.close();
  await ca.next('online', (d) => d.count === 1, { from: ca.seen.findIndex((m) => m.en === 'online' && m.data.count === 2) });
  ca.close();
});

test('leaving the queue refunds the stake', async (t) => {
  const s = await server(t, [1]);
  const u = await signIn(s.api, '9700000031');
  const c = await joined(s.url, u);
  c.send('GPL', gplRequest('time', 10));
  await c.next('GPL');
  assert.equal((await s.api('api/wallet', { token: u.token })).body.data.unplayed_amount, 40.5);
  c.send('LEFT_TABLE', null);
  await c.next('LEFT_TABLE');
  assert.deepEqual((await s.api('api/wallet', { token: u.token })).body.data, { amount: 0, unplayed_amount: 50, bonus: 10, new: '1' });
  c.close();
});

test('GPLS names the user\'s table and a search-only leave keeps a match that began; neither with --documented', async (t) => {
  for (const documented of [false, true]) {
    const s = await start({ phaseSeconds: 0.2, botWait: 30, graceSeconds: 0.5, documented, settings: { game: kGame }, diceFactory: () => scriptedDice([6, 3]) });
    t.after(() => s.close());
    const users = [await signIn(s.api, '9700000011'), await signIn(s.api, '9700000012')];
    const clients = [];
    for (const u of users) clients.push(await joined(s.url, u));
    const table = async () => {
      const from = clients[0].seen.length;
      clients[0].send('GPLS', null);
      return (await clients[0].next('GPLS', () => true, { from })).data.data.table;
    };
    assert.equal(await table(), documented ? undefined : 'none');
    clients[0].send('GPL', gplRequest('time', 0));
    await clients[0].next('GPL', (d) => d.seat === '1');
    assert.equal(await table(), documented ? undefined : 'waiting');
    clients[1].send('GPL', gplRequest('time', 0));
    await clients[0].next('GPL', (d) => d.seat === '2');
    assert.equal(await table(), documented ? undefined : 'match');
    if (!documented) assert.equal((await clients[0].next('MATCH_STATE')).data.user.length, 2);
    const from = clients[0].seen.length;
    clients[0].send('LEFT_TABLE', { only_search: true });
    const left = await clients[0].next('LEFT_TABLE');
    if (documented) {
      // The documented leave forfeits whatever the payload.
      assert.equal((await clients[1].next('WINNER')).data.data.resion, 'left');
    } else {
      assert.deepEqual([left.data.err, left.data.msg], ['1', 'Match under way']);
      assert.equal((await clients[0].next('MATCH_STATE', () => true, { from })).data.user.length, 2);
      assert.ok(!clients[1].seen.some((m) => m.en === 'WINNER'), 'the match goes on');
    }
    closeAll(clients);
  }
});
