'use strict';
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { createRules, scriptedDice, kPathLength } = require('../src/game/rules');
const { loadBoard } = require('../src/game/board');

const board = loadBoard();
const rules = createRules(board);
const game = (r, y, scores = [0, 0]) => ({ tokens: [r, y], scores });

test('board: every seat path has 57 points, starts on its start square and ends on its own final point', () => {
  const trackNames = new Set(board.track.map((p) => p.name));
  assert.equal(board.track.length, 52);
  for (const [seat, s] of Object.entries(board.seats)) {
    assert.equal(s.path.length, kPathLength, `seat ${seat}`);
    assert.equal(s.path[0], s.start);
    assert.equal(s.path.at(-1), s.finalPoint);
    assert.equal(new Set(s.path).size, kPathLength, 'no point twice on a path');
    assert.ok(s.path.slice(0, 51).every((p) => trackNames.has(p)));
    assert.ok(s.path.slice(51).every((p) => p.startsWith(`${s.label}-s-`)));
  }
  // Neighbouring track points are neighbouring cells, diagonal at the four inner corners.
  let diagonals = 0;
  for (let i = 0; i < 52; i++) {
    const [a, b] = [board.track[i].cell, board.track[(i + 1) % 52].cell];
    const [dx, dy] = [Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1])];
    assert.equal(Math.max(dx, dy), 1, `track ${i + 1}`);
    if (dx + dy === 2) diagonals += 1;
  }
  assert.equal(diagonals, 4);
});

test('legal moves', async (t) => {
  const cases = [
    { name: 'any roll leaves home', g: game([0, 0, 0, 0], [0, 0, 0, 0]), dice: 3, want: [0, 1, 2, 3] },
    { name: 'exact roll needed to finish', g: game([54, 0, 57, 50], [0, 0, 0, 0]), dice: 4, want: [1, 3] },
    { name: 'roll landing exactly on the final point', g: game([54, 57, 57, 57], [0, 0, 0, 0]), dice: 3, want: [0] },
    { name: 'no move when every token would overshoot', g: game([55, 56, 57, 57], [0, 0, 0, 0]), dice: 3, want: [] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(rules.legalMoves(c.g, 0, c.dice), c.want));
  }
  await t.test('with sixToLeave a token at home needs a six', () => {
    const strict = createRules(board, { sixToLeave: true });
    const g = game([0, 10, 0, 0], [0, 0, 0, 0]);
    assert.deepEqual(strict.legalMoves(g, 0, 5), [1]);
    assert.deepEqual(strict.legalMoves(g, 0, 6), [0, 1, 2, 3]);
  });
});

test('moves, captures and safe points', async (t) => {
  // Seat 0 progress p stands on track point p; seat 1 progress q stands on ((26 + q - 1) % 52) + 1.
  const cases = [
    {
      name: 'landing on a lone opponent token captures it and takes its points',
      g: game([3, 0, 0, 0], [33, 0, 0, 0], [3, 33]), seat: 0, token: 0, dice: 4,   // r to 7, y-1 stands on 7
      captured: [{ seat: 1, index: 0, from: 33 }], scores: [3 + 4 + 20, 0], extra: true,
    },
    {
      name: 'two opponent tokens on the landing point are both captured',
      g: game([3, 0, 0, 0], [33, 33, 0, 0], [3, 66]), seat: 0, token: 0, dice: 4,
      captured: [{ seat: 1, index: 0, from: 33 }, { seat: 1, index: 1, from: 33 }], scores: [3 + 4 + 40, 0], extra: true,
    },
    {
      name: 'no capture on a safe point (the star on 9)',
      g: game([5, 0, 0, 0], [35, 0, 0, 0], [5, 35]), seat: 0, token: 0, dice: 4,   // y at 35 stands on 9
      captured: [], scores: [9, 35], extra: false,
    },
    {
      name: "no capture on the opponent's start square",
      g: game([23, 0, 0, 0], [1, 0, 0, 0], [23, 1]), seat: 0, token: 0, dice: 4,   // 27 is y's start
      captured: [], scores: [27, 1], extra: false,
    },
    {
      name: 'seat 1 captures seat 0 the same way',
      g: game([10, 0, 0, 0], [34, 0, 0, 0], [10, 34]), seat: 1, token: 0, dice: 2,  // y to 36 -> point 10
      captured: [{ seat: 0, index: 0, from: 10 }], scores: [0, 34 + 2 + 20], extra: true,
    },
    {
      name: 'own tokens share a point',
      g: game([3, 7, 0, 0], [0, 0, 0, 0], [10, 0]), seat: 0, token: 0, dice: 4,
      captured: [], scores: [14, 0], extra: false,
    },
    {
      name: 'a six gives another turn',
      g: game([1, 0, 0, 0], [0, 0, 0, 0], [1, 0]), seat: 0, token: 0, dice: 6,
      captured: [], scores: [7, 0], extra: true,
    },
    {
      name: 'finishing a token gives another turn',
      g: game([53, 0, 0, 0], [0, 0, 0, 0], [53, 0]), seat: 0, token: 0, dice: 4,
      captured: [], scores: [57, 0], extra: true, finished: true,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const r = rules.applyMove(c.g, c.seat, c.token, c.dice);
      assert.deepEqual(r.captured, c.captured);
      assert.deepEqual(r.game.scores, c.scores);
      assert.equal(r.extraTurn, c.extra);
      assert.equal(r.finished, c.finished ?? false);
      for (const cap of c.captured) assert.equal(r.game.tokens[cap.seat][cap.index], 0);
      assert.notDeepEqual(c.g.tokens, r.game.tokens, 'the input game is left unchanged');
    });
  }
  await t.test('home stretch points are safe and never shared with the opponent', () => {
    const g = game([50, 0, 0, 0], [0, 0, 0, 0]);
    const r = rules.applyMove(g, 0, 0, 3);
    assert.equal(rules.positionText(0, r.to), 'r-s-2');
    assert.ok(rules.isSafe('r-s-2'));
  });
  await t.test('an illegal move throws', () => {
    assert.throws(() => rules.applyMove(game([55, 0, 0, 0], [0, 0, 0, 0]), 0, 0, 3));
  });
});

test('token labels and positions', () => {
  assert.deepEqual(rules.parseTokenLabel('y-3'), { seat: 1, index: 2 });
  for (const bad of ['r-0', 'r-5', 'b-1', 'r3', '', null, 'r-1x']) assert.equal(rules.parseTokenLabel(bad), null, String(bad));
  assert.equal(rules.tokenLabel(0, 3), 'r-4');
  assert.equal(rules.positionText(1, 0), '0');
  assert.equal(rules.positionText(1, 1), '27');
  assert.equal(rules.positionText(1, 26), '52');
  assert.equal(rules.positionText(1, 27), '1');
  assert.equal(rules.positionText(1, 57), 'y-s-6');
});

test('scripted dice repeat their last value', () => {
  const d = scriptedDice([6, 2]);
  assert.deepEqual([d(), d(), d(), d()], [6, 2, 2, 2]);
});
