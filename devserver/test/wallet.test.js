'use strict';
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { stakeSplit, prizeOf } = require('../src/wallet');

// The cases are shared with the client's lobby tests, which decide by the same rule whether a
// stake opens the match.
const funding = JSON.parse(fs.readFileSync(path.join(__dirname, '../../tests/fixtures/stake_funding_cases.json'), 'utf8'));

test('stake split follows the funding order: 5 % bonus, then deposits, then winnings', async (t) => {
  assert.ok(funding.cases.length > 0);
  for (const c of funding.cases) {
    const opts = { bonusPercent: funding.bonusPercent, useWinning: c.useWinning };
    await t.test(c.what, () => assert.deepEqual(stakeSplit({ ...c.balances }, c.stake, opts), c.taken));
  }
});

test('prize of a stake', () => {
  assert.deepEqual([0, 5, 10, 15, 25].map((s) => prizeOf(s, 10)), [0, 10, 19, 29, 48]);
});
