'use strict';
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { start, signIn, joined } = require('./helpers');

test('new users start with the winning balance and the profile of the settings', async (t) => {
  const profile = { name: 'Meera Rao', email: 'meera@example.com', address: '1 Lake Road', city: 'Pune', state: 'MH', country: 'India' };
  const cases = [
    ['default', {}, 0, { name: '', city: '' }],
    ['set', { newUser: { winning: 1000, profile: { ...profile, referralId: 'X', wallet: 'no' } } }, 1000, profile],
  ];
  for (const [name, settings, winning, want] of cases) {
    await t.test(name, async () => {
      const s = await start({ settings });
      try {
        const u = await signIn(s.api, '9833333333');
        const w = (await s.api('api/wallet', { token: u.token })).body.data;
        assert.equal(Number(w.amount), winning);
        assert.equal(Number(w.unplayed_amount), 50, 'the other balances keep their defaults');
        const c = await joined(s.url, u);
        const p = (await c.next('PROFILE_DETAILS')).data.data;
        c.close();
        for (const [k, v] of Object.entries(want)) assert.equal(p[k], v, k);
        assert.notEqual(p.referralId, 'X', 'only the profile fields are taken');
      } finally {
        await s.close();
      }
    });
  }
});

test('league members are kept across a restart and counted in the list', async () => {
  const { tempDir } = require('./helpers');
  const stateDir = tempDir();
  let s = await start({ stateDir });
  const u = await signIn(s.api, '9844444444');
  const join = await s.api('league/leagueJoin', { form: { userId: u.mobile, leagueId: '2' } });
  assert.equal(join.status, 200);
  assert.equal((await s.api('league/leagueJoin', { form: { userId: u.mobile, leagueId: '1' } })).status, 400, 'one league a user');
  await s.close();
  s = await start({ stateDir });
  try {
    const check = await s.api('league/leagueCheck', { form: { userId: u.mobile } });
    assert.equal(check.body.id, 2);
    const list = (await s.api('league/league')).body.response_data;
    const base = s.ctx.settings.leagues.find((l) => l.id === 2).participants;
    assert.equal(list.find((l) => l.id === 2).participants, base + 1);
    assert.equal((await s.api('league/leagueCheck', { form: { userId: '9855555555' } })).text, '', 'none joined: empty text');
  } finally {
    await s.close();
  }
});

test('the state file, with payout accounts and payment sessions, is readable by its owner only', async () => {
  const fs = require('fs');
  const path = require('path');
  const { tempDir } = require('./helpers');
  const stateDir = tempDir();
  const file = path.join(stateDir, 'state.json');
  fs.writeFileSync(file, '{}', { mode: 0o644 });
  fs.chmodSync(file, 0o644);  // as an older run left it
  const s = await start({ stateDir });
  try {
    assert.equal(fs.statSync(file).mode & 0o777, 0o600, 'an existing file is narrowed at start');
    const u = await signIn(s.api, '9866666666');
    await s.api('api/vpa/register', { form: { vpa: 'meera@okbank' }, token: u.token });
    s.ctx.store.flush();
    assert.equal(fs.statSync(file).mode & 0o777, 0o600);
    assert.match(fs.readFileSync(file, 'utf8'), /meera@okbank/, 'the write under test did happen');
  } finally {
    await s.close();
  }
});

test('a withdrawal sent again with its Idempotency-Key pays once and answers the first result again', async () => {
  const s = await start({ settings: { newUser: { winning: 1000 } } });
  try {
    const u = await signIn(s.api, '9877777777');
    const tok = { token: u.token };
    await s.api('api/vpa/register', { form: { vpa: 'asha@okbank' }, ...tok });
    const send = (key, amount = '150') => s.api('api/withdrawal', {
      form: { transferMode: 'upi', phone: '9811111111', vpa: 'asha@okbank', amount }, ...tok,
      headers: key ? { 'idempotency-key': key } : {},
    });
    const first = await send('k-1');
    assert.equal(first.body.err, '0');
    assert.equal(first.body.idempotency_key, 'k-1', 'the answer names the key it honours');
    const again = await send('k-1');
    assert.deepEqual(again.body, first.body, 'the first answer, again');
    assert.equal((await s.api('api/wallet', tok)).body.data.amount, 850, 'paid once');

    const refused = await send('k-2', '50');
    assert.equal(refused.body.err, '1');
    assert.deepEqual((await send('k-2', '50')).body, refused.body, 'a refusal is answered again too');
    assert.equal((await send('k-3')).body.err, '0', 'a new key is a new withdrawal');
    const keyless = await send(undefined, '100');
    assert.equal(keyless.body.err, '0', 'no key: an ordinary request');
    assert.equal(keyless.body.idempotency_key, undefined);
    assert.equal((await send('bad key with blanks')).status, 400);

    const other = await signIn(s.api, '9888888888');
    const foreign = await s.api('api/withdrawal', {
      form: { transferMode: 'upi', phone: '9811111111', vpa: 'asha@okbank', amount: '150' }, token: other.token,
      headers: { 'idempotency-key': 'k-1' },
    });
    assert.equal(foreign.body.msg, 'Unknown payout account', "another user's key is not this user's answer");

    const day = (await s.api('api/withdrawal/today', tok)).body.data;
    assert.equal(day.total, 400);
    assert.deepEqual(day.withdrawals.map((w) => [w.amount, w.idempotency_key]), [[150, 'k-1'], [150, 'k-3'], [100, '']]);
    assert.deepEqual((await s.api('api/withdrawal/today', { token: other.token })).body.data, { total: 0, withdrawals: [] });
  } finally {
    await s.close();
  }
});

test('with only the documented API a key is ignored, named nowhere, and there is no list of today', async () => {
  const s = await start({ documented: true, settings: { newUser: { winning: 1000 } } });
  try {
    const u = await signIn(s.api, '9877777778');
    const tok = { token: u.token };
    await s.api('api/vpa/register', { form: { vpa: 'asha@okbank' }, ...tok });
    const send = () => s.api('api/withdrawal', {
      form: { transferMode: 'upi', phone: '9811111111', vpa: 'asha@okbank', amount: '150' }, ...tok,
      headers: { 'idempotency-key': 'k-1' },
    });
    const first = await send();
    const again = await send();
    assert.equal(first.body.err, '0');
    assert.equal(again.body.err, '0', 'the same key is another withdrawal');
    assert.equal(first.body.idempotency_key, undefined);
    assert.equal((await s.api('api/wallet', tok)).body.data.amount, 700, 'paid twice');
    assert.equal((await s.api('api/withdrawal/today', tok)).status, 404);
  } finally {
    await s.close();
  }
});
