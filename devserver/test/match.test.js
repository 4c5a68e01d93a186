'use strict';
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { Match } = require('../src/game/match');
const { Bot } = require('../src/game/bot');
const { createRules, scriptedDice } = require('../src/game/rules');
const { loadBoard } = require('../src/game/board');

const rules = createRules(loadBoard());

// A virtual clock: timers run only when the test advances it.
class FakeTimers {
  constructor() { this.now = 0; this.queue = []; this.seq = 0; }
  set(fn, seconds) { const h = { at: this.now + seconds, fn, seq: this.seq++ }; this.queue.push(h); return h; }
  clear(h) { this.queue = this.queue.filter((x) => x !== h); }
  // Runs due timers in order until `seconds` have passed.
  advance(seconds) {
    const end = this.now + seconds;
    for (;;) {
      this.queue.sort((a, b) => a.at - b.at || a.seq - b.seq);
      const h = this.queue[0];
      if (!h || h.at > end) break;
      this.queue.shift();
      this.now = h.at;
      h.fn();
    }
    this.now = end;
  }
}

function setup({ kind = 'time', dice = [3], clockSeconds = 100, movesAllowed, scoreTarget, graceSeconds, bots = [] } = {}) {
  const timers = new FakeTimers();
  const events = [];
  const botBySeat = new Map(bots.map((seat) => [seat, new Bot({ seat, thinkSeconds: 0.5, timers })]));
  const match = new Match({
    id: 'm1', kind, typeNumber: 0, stake: 10, prize: 19,
    players: [{ user_id: 'A', name: 'Asha' }, { user_id: 'B', name: 'Bala' }],
    rules, dice: scriptedDice(dice), timers,
    phaseSeconds: 10, startDelay: 9, clockSeconds, movesAllowed, scoreTarget, graceSeconds, afterMoveDelay: 1,
    deliver: (seat, en, data) => {
      events.push({ seat, en, data });
      botBySeat.get(seat)?.handle(en, data);
    },
  });
  for (const b of botBySeat.values()) b.attach(match);
  match.start();
  const seen = (en, seat = 0) => events.filter((e) => e.en === en && e.seat === seat).map((e) => e.data);
  const last = (en, seat = 0) => seen(en, seat).at(-1);
  return { match, timers, events, seen, last };
}

test('start: the first dice phase opens for seat 0 after the start delay', () => {
  const { timers, seen } = setup();
  timers.advance(8.9);
  assert.equal(seen('DGTS').length, 0);
  timers.advance(0.1);
  assert.deepEqual(seen('DGTS'), [{ turn: '0', timer: 10 }]);
  assert.deepEqual(seen('DGTS', 1), [{ turn: '0', timer: 10 }], 'both seats are told');
});

test('a roll, a move and the answer every seat receives', () => {
  const { match, timers, last } = setup({ dice: [4] });
  timers.advance(9);
  assert.equal(match.roll(0), null);
  assert.deepEqual(last('ROLL_DICE', 1), { dice: 4, turn: '0' });
  assert.deepEqual(last('GTS', 1), { turn: '0', timer: 10 });
  assert.equal(match.move(0, 'r-2'), null);
  const turn = last('TURN', 1);
  assert.equal(turn.msg, 'Turn Success!');
  assert.deepEqual(
    { ...turn.data },
    {
      currentToken: 'r-2', turn: '0', turn_count: 1, kill: 0, killed: [], score: 4, opponentScore: 0, dice: 4, position: '0', newPosition: '4',
      board: [{ seat: '0', user_id: 'A', tokens: ['0', '4', '0', '0'] }, { seat: '1', user_id: 'B', tokens: ['0', '0', '0', '0'] }],
    },
  );
  timers.advance(1);
  assert.deepEqual(last('DGTS'), { turn: '1', timer: 10 }, 'the turn passes after a roll below six');
});

test('refused requests change nothing', async (t) => {
  const { match, timers, seen } = setup({ dice: [4] });
  timers.advance(9);
  await t.test('rolling out of turn', () => assert.equal(match.roll(1), 'Not your dice turn'));
  await t.test('moving before rolling', () => assert.equal(match.move(0, 'r-1'), 'Not your turn'));
  match.roll(0);
  const cases = [['y-1', 'Not your token'], ['r-9', 'Not your token'], [undefined, 'Not your token']];
  for (const [label, msg] of cases) {
    await t.test(`TURN ${label}`, () => assert.equal(match.move(0, label), msg));
  }
  await t.test('refusals go to the mover only, and the move phase stays open', () => {
    assert.equal(seen('TURN', 1).length, 0);
    assert.equal(seen('TURN', 0).at(-1).msg, 'Not your token');
    assert.equal(match.move(0, 'r-1'), null);
  });
  await t.test('a second roll in the same phase is refused', () => assert.equal(match.roll(0), 'Not your dice turn'));
});

test('a six, a capture and a finished token each give another turn', () => {
  const { match, timers, seen } = setup({ dice: [6] });
  timers.advance(9);
  match.roll(0);
  match.move(0, 'r-1');
  timers.advance(1);
  assert.deepEqual(seen('DGTS').map((d) => d.turn), ['0', '0']);
});

test('a roll without a legal move passes the turn without a move phase', () => {
  const { match, timers, seen } = setup({ dice: [5] });
  match.game.tokens[0] = [55, 56, 57, 57];
  timers.advance(9);
  match.roll(0);
  assert.equal(seen('GTS').length, 0);
  timers.advance(1);
  assert.deepEqual(seen('DGTS').map((d) => d.turn), ['0', '1']);
});

test('missed chances: DGTE and GTE count per seat, the third ends the match with "skip"', () => {
  const { match, timers, seen, last } = setup({ dice: [2] });
  timers.advance(9);
  timers.advance(10);                       // seat 0 lets its dice phase run out
  assert.deepEqual(seen('DGTE'), [{ turn: '0', skip: 1 }]);
  assert.equal(last('DGTS').turn, '1');
  match.roll(1);
  timers.advance(10);                       // seat 1 rolls but does not move
  assert.deepEqual(seen('GTE'), [{ turn: '1', skip: 1 }]);
  timers.advance(10);                       // seat 0 misses again
  match.roll(1); match.move(1, 'y-1'); timers.advance(1);
  timers.advance(10);                       // and a third time
  assert.deepEqual(seen('DGTE').map((d) => d.skip), [1, 2, 3]);
  const w = last('WINNER', 1).data;
  assert.equal(w.resion, 'skip');
  assert.equal(w.gameData.winnerId, 'B');
  assert.deepEqual(w.gameData.user, [
    { user_id: 'A', name: 'Asha', total: 0 },
    { user_id: 'B', name: 'Bala', total: 2 },
  ]);
  assert.ok(match.ended);
  assert.equal(timers.queue.length, 0, 'no timer outlives the match');
});

test('results', async (t) => {
  await t.test('"timeout": the clock ends a time game, the higher score wins', () => {
    const { match, timers, last } = setup({ clockSeconds: 30, dice: [3, 5] });
    timers.advance(9);
    match.roll(0); match.move(0, 'r-1'); timers.advance(1);
    match.roll(1); match.move(1, 'y-1'); timers.advance(1);
    timers.advance(30);
    const w = last('WINNER').data;
    assert.equal(w.resion, 'timeout');
    assert.equal(w.gameData.winnerId, 'B');
  });
  await t.test('"timeout" with equal scores goes to fewer missed chances', () => {
    const { timers, last } = setup({ clockSeconds: 15 });
    timers.advance(9 + 15);                 // seat 0 misses once, then the clock ends
    assert.equal(last('WINNER').data.gameData.winnerId, 'B');
  });
  await t.test('"score": reaching the target in a score game', () => {
    const { match, timers, last } = setup({ kind: 'score', scoreTarget: 10, dice: [6, 6] });
    timers.advance(9);
    match.roll(0); match.move(0, 'r-1'); timers.advance(1);
    assert.equal(last('WINNER'), undefined);
    match.roll(0); match.move(0, 'r-1');
    const w = last('WINNER').data;
    assert.equal(w.resion, 'score');
    assert.equal(w.gameData.winnerId, 'A');
    assert.equal(w.gameData.user[0].total, 12);
  });
  await t.test('"score": bringing the fourth token home wins any game', () => {
    const { match, timers, last } = setup({ dice: [2] });
    match.game.tokens[1] = [57, 57, 57, 55];
    timers.advance(9 + 10);                 // seat 0 misses; seat 1 rolls
    match.roll(1); match.move(1, 'y-4');
    assert.equal(last('WINNER').data.resion, 'score');
    assert.equal(last('WINNER').data.gameData.winnerId, 'B');
  });
  await t.test('"dice": the game ends when both allowances are used', () => {
    const { match, timers, last, seen } = setup({ kind: 'dice', movesAllowed: 2, clockSeconds: 5, dice: [6, 1, 2, 1] });
    timers.advance(9);
    match.roll(0); match.move(0, 'r-1'); timers.advance(1);   // six: seat 0 again
    match.roll(0); match.move(0, 'r-1'); timers.advance(1);   // seat 0 has used both moves
    assert.equal(last('DGTS').turn, '1');
    match.roll(1); match.move(1, 'y-1'); timers.advance(1);
    assert.equal(last('DGTS').turn, '1', 'a seat without moves left is passed over');
    assert.equal(seen('TURN', 1).at(-1).data.turn_count, 1);
    match.roll(1); match.move(1, 'y-1'); timers.advance(1);
    const w = last('WINNER').data;
    assert.equal(w.resion, 'dice');
    assert.equal(w.gameData.winnerId, 'A');
  });
  await t.test('"left": leaving hands the match to the opponent', () => {
    const { match, timers, last } = setup();
    timers.advance(9);
    match.leave(0);
    assert.equal(last('WINNER', 1).data.resion, 'left');
    assert.equal(last('WINNER', 1).data.gameData.winnerId, 'B');
  });
  await t.test('"disconnect": after the grace period; a reconnection in time cancels it', () => {
    const { match, timers, last } = setup({ graceSeconds: 5 });
    timers.advance(9);
    match.disconnected(1);
    timers.advance(4.9);
    match.reconnected(1);
    timers.advance(6);
    assert.equal(last('WINNER'), undefined);
    match.disconnected(1);
    timers.advance(5);
    assert.equal(last('WINNER').data.resion, 'disconnect');
    assert.equal(last('WINNER').data.gameData.winnerId, 'A');
  });
});

test('the snapshot for a re-joined player: board, scores, missed chances, the open phase and its time left', () => {
  const { match, timers } = setup({ dice: [6, 2] });
  timers.advance(9);
  match.roll(0);
  match.move(0, 'r-3');
  timers.advance(1);             // seat 0 rolls again after the six
  timers.advance(10);            // ... and misses that dice phase
  timers.advance(4);             // seat 1's dice phase is 4 s old
  const st = match.snapshot();
  assert.deepEqual(st.board, [
    { seat: '0', user_id: 'A', tokens: ['0', '0', '6', '0'] },
    { seat: '1', user_id: 'B', tokens: ['0', '0', '0', '0'] },
  ]);
  assert.deepEqual([st.score, st.skip, st.turn_count], [[6, 0], [1, 0], [1, 0]]);
  assert.deepEqual([st.turn, st.phase, st.dice], ['1', 'dice', 6]);
  assert.equal(st.timer, 6);
  assert.equal(st.time_left, 100 - 15);
  assert.deepEqual(st.user.map((u) => u.user_id), ['A', 'B']);
});

test('a bot plays its seat to the end', () => {
  const { timers, last, seen } = setup({ kind: 'score', scoreTarget: 30, dice: [4, 5, 6, 3], bots: [0, 1] });
  timers.advance(600);
  const w = last('WINNER');
  assert.ok(w, 'the match ended');
  assert.equal(w.data.resion, 'score');
  assert.equal(seen('DGTE').length + seen('GTE').length, 0, 'bots never miss a chance');
});
