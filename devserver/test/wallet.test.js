'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { stakeSplit, prizeOf } = require('../src/wallet');

test('stake split follows the funding order: 5 % bonus, then deposits, then winnings', async (t) => {
  const opts = { bonusPercent: 5, useWinning: false };
  const cases = [
    ['bonus strictly above 5 %', { bonus: 5, unplayed: 30, winning: 0 }, 20, opts, { bonus: 1, unplayed: 19, winning: 0 }],
    ['bonus of exactly 5 % is not used', { bonus: 1, unplayed: 20, winning: 0 }, 20, opts, { bonus: 0, unplayed: 20, winning: 0 }],
    ['deposits exactly covering the rest', { bonus: 10, unplayed: 9.5, winning: 0 }, 10, opts, { bonus: 0.5, unplayed: 9.5, winning: 0 }],
    ['winnings only when allowed', { bonus: 0, unplayed: 10, winning: 500 }, 20, opts, null],
    ['winnings fund the rest when allowed', { bonus: 0, unplayed: 120, winning: 200 }, 300, { ...opts, useWinning: true }, { bonus: 0, unplayed: 120, winning: 180 }],
    ['not enough in all three', { bonus: 0, unplayed: 120, winning: 200 }, 500, { ...opts, useWinning: true }, null],
    ['negative balances count as nothing', { bonus: 0, unplayed: -5, winning: 0 }, 10, opts, null],
    ['a free table costs nothing', { bonus: 0, unplayed: 0, winning: 0 }, 0, opts, { bonus: 0, unplayed: 0, winning: 0 }],
  ];
  for (const [name, wallet, stake, o, want] of cases) {
    await t.test(name, () => assert.deepEqual(stakeSplit(wallet, stake, o), want));
  }
});

test('prize of a stake', () => {
  assert.deepEqual([0, 5, 10, 15, 25].map((s) => prizeOf(s, 10)), [0, 10, 19, 29, 48]);
});
