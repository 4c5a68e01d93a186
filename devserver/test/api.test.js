'use strict';
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { start, signIn, joined } = require('./helpers');

test('REST API', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;

  await t.test('health', async () => {
    const r = await api('health');
    assert.equal(r.status, 200);
    assert.equal(r.body.status, 'ok');
  });

  let user;
  await t.test('registration: token at once, OTP required, OTP printed to the log only', async () => {
    const r = await api('api/register', { form: { name: '', mobile: '+919876543210', type: 'facebook', deviceId: 'd1', referenceId: '' }, token: '' });
    assert.equal(r.status, 200);
    assert.equal(r.body.otp_required, 'yes');
    const d = r.body.data;
    assert.match(d.Token, /^[0-9a-f]{48}$/);
    assert.match(d.referralId, /^TLX/);
    assert.equal(d.new, '1');
    assert.ok(s.logs.some((l) => l.includes('development OTP') && l.includes('424242')));
    assert.ok(!s.logs.some((l) => l.includes(d.Token)), 'the token is never logged');
    user = { token: d.Token, id: d._id };
  });

  await t.test('a token awaiting its OTP is refused everywhere but the verification', async () => {
    assert.equal((await api('api/wallet', { token: user.token })).status, 401);
  });

  await t.test('verification: a wrong OTP is a 400 "Wrong OTP!", the right one activates the token', async () => {
    const bad = await api('api/register-verify', { form: { otp: '000001', deviceId: 'd1' }, token: user.token });
    assert.equal(bad.status, 400);
    assert.equal(bad.body.msg, 'Wrong OTP!');
    const ok = await api('api/register-verify', { form: { otp: '424242', deviceId: 'd1' }, token: user.token });
    assert.equal(ok.status, 200);
    assert.deepEqual([ok.body.msg, ok.body.err], ['OTP match!', '0']);
    assert.equal((await api('api/wallet', { token: user.token })).status, 200);
  });

  await t.test('the free-play code is accepted as an OTP', async () => {
    const reg = await api('api/register', { form: { mobile: '+919000000001' }, token: '' });
    const ok = await api('api/register-verify', { form: { otp: s.ctx.settings.freePlayCode }, token: reg.body.data.Token });
    assert.equal(ok.body.msg, 'OTP match!');
  });

  await t.test('registering again finds the same user with a new token', async () => {
    const r = await api('api/register', { form: { mobile: '+919876543210' }, token: '' });
    assert.equal(r.body.data._id, user.id);
    assert.notEqual(r.body.data.Token, user.token);
  });

  await t.test('bad registration and verification input gives 400 with a message', async (tt) => {
    const cases = [
      ['api/register', { mobile: '9876543210' }, ''],
      ['api/register', { mobile: '+9198765abcde' }, ''],
      ['api/register', {}, ''],
      ['api/register-verify', {}, user.token],
      ['api/update', { name: '12' }, user.token],
      ['api/update', { name: '1234' }, user.token],
    ];
    for (const [p, form, token] of cases) {
      await tt.test(`${p} ${JSON.stringify(form)}`, async () => {
        const r = await api(p, { form, token });
        assert.equal(r.status, 400);
        assert.equal(typeof r.body.msg, 'string');
      });
    }
  });

  await t.test('every authorised endpoint answers 401 without a valid token', async (tt) => {
    const endpoints = [
      ['GET', 'api/game-play-setting-time'], ['GET', 'api/ludo-table'], ['GET', 'api/game-play-amount-logic'],
      ['GET', 'api/top-10'], ['GET', 'api/wallet'], ['GET', 'api/add-cash-button-display'], ['GET', 'api/offer'],
      ['GET', 'api/offer/offer-1'], ['GET', 'api/amount/min-limit'], ['GET', `razorpay/create/${user.id}/100`],
      ['GET', 'api/transaction/0/100'], ['POST', 'api/withdrawal'], ['GET', 'api/vpa/find'],
      ['GET', 'api/bank-transfer/find'], ['GET', 'api/amazon/find'], ['POST', 'api/vpa/register'],
      ['POST', 'api/bank-transfer/update'], ['DELETE', 'api/amazon/delete'], ['GET', 'api/get-last-withdrawal'],
      ['POST', 'api/update'], ['POST', 'api/register-verify'],
    ];
    for (const [method, p] of endpoints) {
      for (const token of [undefined, '', 'not-a-token']) {
        await tt.test(`${method} ${p} token=${token}`, async () => {
          assert.equal((await api(p, { method, token })).status, 401);
        });
      }
    }
  });

  await t.test('name update', async () => {
    const r = await api('api/update', { form: { name: 'Asha K' }, token: user.token });
    assert.equal(r.status, 200);
    assert.equal(r.body.data.name, 'Asha K');
  });

  await t.test('wallet of a new user can fund the smallest paid stake', async () => {
    const w = (await api('api/wallet', { token: user.token })).body.data;
    assert.deepEqual(w, { amount: 0, unplayed_amount: 50, bonus: 10, new: '1' });
    const table = (await api('api/ludo-table', { token: user.token })).body.data;
    const smallestPaid = table.find((row) => row.amount > 0).amount;
    assert.ok(w.bonus > smallestPaid * 0.05 && w.unplayed_amount >= smallestPaid * 0.95);
  });

  await t.test('stake table: the free table first, rewards after commission', async () => {
    const rows = (await api('api/ludo-table', { token: user.token })).body.data;
    assert.equal(rows[0].amount, 0);
    for (const row of rows) {
      assert.deepEqual(Object.keys(row).sort(), ['_id', 'amount', 'bonus', 'online_player', 'reward', 'title']);
      assert.equal(row.reward, row.amount ? 2 * row.amount - Math.floor(row.amount / 10) : 0);
    }
    assert.equal(rows.find((r) => r.amount === 10).reward, 19);
  });

  await t.test('game-play settings, amount rule, real-money switch, forced update, limits', async () => {
    const g = (await api('api/game-play-setting-time', { token: user.token })).body.data;
    assert.equal(g.ludo_classic_time, 300);
    assert.equal(g.superfast_time, 120);
    for (const k of ['free_style_message', 'ludo_classic_message', 'superfast_message', 'turbo_message']) assert.equal(typeof g[k], 'string');
    const rule = (await api('api/game-play-amount-logic', { token: user.token })).body.data;
    assert.deepEqual(Object.keys(rule).sort(), ['game_play_amount', 'msg']);
    assert.equal((await api('api/add-cash-button-display', { token: user.token })).body.data.add_cash_button_display, 'yes');
    const fu = await api('api/force-update');
    assert.deepEqual(Object.keys(fu.body.data).sort(), ['current_version', 'force_update', 'update_version']);
    const lim = (await api('api/amount/min-limit', { token: user.token })).body.data;
    assert.deepEqual(lim, {
      deposit_limit: 10, withdrawal_limit: 100, withdrawal_max_limit: 500,
      withdrawal_limit_message: s.ctx.settings.limits.withdrawal_limit_message,
    });
  });

  await t.test('offers and presets', async () => {
    const offers = (await api('api/offer', { token: user.token })).body.data;
    assert.ok(offers.length >= 1);
    const d = (await api(`api/offer/${offers[0]._id}`, { token: user.token })).body.data;
    assert.deepEqual(d.offer[1], { amount: 100, bonus: 5, with_bonus: 105 });
    assert.equal((await api('api/offer/nope', { token: user.token })).status, 404);
  });

  await t.test('payment orders', async (tt) => {
    const ok = await api(`razorpay/create/${user.id}/150.5/offer-1`, { token: user.token });
    assert.equal(ok.status, 200);
    assert.match(ok.body.data.id, /^order_/);
    assert.equal(ok.body.data.amount, 150.5);
    const cases = [
      [`razorpay/create/${user.id}/5`, 400],          // below the minimum deposit
      [`razorpay/create/${user.id}/abc`, 400],
      [`razorpay/create/${user.id}/100/nope`, 400],
      [`razorpay/create/someone-else/100`, 403],
      [`razorpay/create/${user.id}%2F100/100`, 403],  // an encoded "/" stays inside the segment
    ];
    for (const [p, status] of cases) {
      await tt.test(p, async () => {
        const r = await api(p, { token: user.token });
        assert.equal(r.status, status);
        assert.equal(typeof r.body.msg, 'string');
      });
    }
  });

  await t.test('transactions: newest first, paged, with signed amounts', async () => {
    const all = (await api('api/transaction/0/100', { token: user.token })).body.data;
    assert.deepEqual(all.map((x) => [x.description, x.amount]), [['Welcome credit', '+50'], ['Joining bonus', '+10']]);
    for (const x of all) assert.match(x.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/);
    assert.equal((await api('api/transaction/1/1', { token: user.token })).body.data[0].description, 'Joining bonus');
    assert.equal((await api('api/transaction/x/1', { token: user.token })).status, 400);
  });

  await t.test('policy pages are small HTML pages', async () => {
    for (const p of ['privacy-policy', 'terms', 'responsible-gaming-policy', 'contact', 'shipping']) {
      const r = await api(p);
      assert.equal(r.status, 200, p);
      assert.match(r.headers.get('content-type'), /text\/html/);
      assert.match(r.text, /<h1>/);
    }
  });

  await t.test('unknown paths and malformed bodies', async () => {
    assert.equal((await api('api/nothing', { token: user.token })).status, 404);
    const r = await api('api/vpa/delete', { method: 'DELETE', json: '{"vpa_id":', token: user.token });
    assert.equal(r.status, 400);
    assert.equal(r.body.msg, 'Malformed request body');
  });

  await t.test('top players', async () => {
    const rows = (await api('api/top-10', { token: user.token })).body.data;
    assert.ok(rows.length >= 1 && rows.length <= 10);
    for (const row of rows) {
      assert.equal(typeof row.winning.today.earning, 'number');
      assert.equal(typeof row.name, 'string');
    }
  });

  await t.test('profile over the realtime channel', async () => {
    const c = await joined(s.url, user);
    const p = (await c.next('PROFILE_DETAILS')).data.data;
    assert.equal(p.name, 'Asha K');
    assert.equal(p.todayWithdrawal, 0);
    for (const k of ['ludo_play', 'ludo_winner', 'withdrawal', 'profile_pic', 'email', 'address', 'city', 'state', 'country', 'new']) {
      assert.ok(k in p, k);
    }
    c.close();
  });
});

test('payout accounts and withdrawals', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;
  const u = await signIn(api, '9811111111');
  const other = await signIn(api, '9822222222');
  const tok = { token: u.token };

  const kinds = [
    { path: 'vpa', idKey: 'vpa_id', ok: { vpa: 'asha@okbank' }, changed: { vpa: 'asha2@okbank' }, bad: [{ vpa: 'Asha@okbank' }, { vpa: 'asha okbank' }, { vpa: '@' }, {}] },
    { path: 'bank-transfer', idKey: 'banktransfer_id', ok: { bankAccount: '123456789012', ifsc: 'sbin0001234' }, changed: { bankAccount: '123456789099', ifsc: 'HDFC0000001' }, bad: [{ bankAccount: '12 34', ifsc: 'SBIN0001234' }, { bankAccount: '123456789012', ifsc: 'SBIN' }, { bankAccount: '123456789012' }] },
    { path: 'amazon', idKey: 'amazon_id', ok: { mobileNo: '9876500000' }, changed: { mobileNo: '+919876500001' }, bad: [{ mobileNo: 'abcdefghij' }, { mobileNo: '12345' }] },
  ];
  for (const k of kinds) {
    await t.test(`${k.path}: register, find, update, delete`, async (tt) => {
      const reg = await api(`api/${k.path}/register`, { form: k.ok, ...tok });
      assert.equal(reg.status, 200);
      const dup = await api(`api/${k.path}/register`, { form: k.ok, ...tok });
      assert.equal(dup.status, 400, 'a duplicate is refused');
      for (const bad of k.bad) {
        await tt.test(`invalid ${JSON.stringify(bad)}`, async () => {
          const r = await api(`api/${k.path}/register`, { form: bad, ...tok });
          assert.equal(r.status, 400);
          assert.equal(typeof r.body.msg, 'string');
        });
      }
      const found = (await api(`api/${k.path}/find`, tok)).body.data;
      assert.equal(found.length, 1);
      const id = found[0]._id;
      assert.equal((await api(`api/${k.path}/find`, { token: other.token })).body.data.length, 0, 'accounts are private');

      const upd = await api(`api/${k.path}/update`, { form: { [k.idKey]: id, ...k.changed }, ...tok });
      assert.equal(upd.status, 200);
      const foreign = await api(`api/${k.path}/update`, { form: { [k.idKey]: id, ...k.changed }, token: other.token });
      assert.equal(foreign.status, 404, "another user's record is not found");

      const body = { vpa_id: '', banktransfer_id: '', amazon_id: '', [k.idKey]: id };
      assert.equal((await api(`api/${k.path}/delete`, { method: 'DELETE', json: body, token: other.token })).status, 404);
      assert.equal((await api(`api/${k.path}/delete`, { method: 'DELETE', json: body, ...tok })).status, 200);
      assert.equal((await api(`api/${k.path}/find`, tok)).body.data.length, 0);
      assert.equal((await api(`api/${k.path}/delete`, { method: 'DELETE', json: body, ...tok })).status, 404);
    });
  }

  await t.test('bank details are normalised: the IFSC is stored in capitals', async () => {
    await api('api/bank-transfer/register', { form: { bankAccount: '555566667777', ifsc: 'icic0001111' }, ...tok });
    const [acc] = (await api('api/bank-transfer/find', tok)).body.data;
    assert.deepEqual([acc.bankAccount, acc.ifsc], ['555566667777', 'ICIC0001111']);
  });

  await t.test('withdrawals respect the winning balance, the minimum and the daily limit', async (tt) => {
    await api('api/vpa/register', { form: { vpa: 'asha@okbank' }, ...tok });
    await api('api/amazon/register', { form: { mobileNo: '9876500000' }, ...tok });
    s.ctx.store.data.users[u.id].wallet.winning = 700;
    const upi = (amount, vpa = 'asha@okbank') => api('api/withdrawal', { form: { transferMode: 'upi', phone: '9811111111', vpa, amount }, ...tok });
    const cases = [
      ['below the minimum', () => upi('50'), '1', /Minimum withdrawal/],
      ['an account that is not registered', () => upi('100', 'other@okbank'), '1', /Unknown payout account/],
      ['accepted', () => upi('300'), '0', /successful/],
      ['bank, accepted (IFSC in any case)', () => api('api/withdrawal', { form: { transferMode: 'banktransfer', bankAccount: '555566667777', ifsc: 'ICIC0001111', phone: '9811111111', amount: '100' }, ...tok }), '0', /successful/],
      ['over the daily limit', () => upi('101'), '1', /Max withdrawal limit is 500 per day/],
      ['amazon pay, up to the limit', () => api('api/withdrawal', { form: { transferMode: 'amazonpay', phone: '9876500000', amount: '100' }, ...tok }), '0', /successful/],
      ['limit reached', () => upi('100'), '1', /Max withdrawal limit/],
    ];
    for (const [name, call, err, msg] of cases) {
      await tt.test(name, async () => {
        const r = await call();
        assert.equal(r.status, 200);
        assert.equal(r.body.err, err);
        assert.match(r.body.msg, msg);
      });
    }
    const w = (await api('api/wallet', tok)).body.data;
    assert.equal(w.amount, 200);
    const c = await joined(s.url, u);
    assert.equal((await c.next('PROFILE_DETAILS')).data.data.todayWithdrawal, 500);
    c.close();
    const last = (await api('api/get-last-withdrawal', { token: other.token })).body.data;
    assert.deepEqual(last.map((x) => [x.transferMode, x.amount]), [['amazonpay', 100], ['banktransfer', 100], ['upi', 300]]);
    assert.deepEqual(Object.keys(last[0].usersData).sort(), ['name', 'profile_pic']);
  });

  await t.test('more than the winning balance is refused', async () => {
    const o = other;
    await api('api/vpa/register', { form: { vpa: 'bala@okbank' }, token: o.token });
    const r = await api('api/withdrawal', { form: { transferMode: 'upi', phone: '9822222222', vpa: 'bala@okbank', amount: '100' }, token: o.token });
    assert.equal(r.body.err, '1');
    assert.match(r.body.msg, /Insufficient winning balance/);
  });

  await t.test('malformed withdrawals are 400', async (tt) => {
    const cases = [{ transferMode: 'cash', amount: '100' }, { transferMode: 'upi', vpa: 'asha@okbank', amount: '10.5' }, { transferMode: 'upi', amount: '100' }];
    for (const form of cases) {
      await tt.test(JSON.stringify(form), async () => assert.equal((await api('api/withdrawal', { form, ...tok })).status, 400));
    }
  });
});
