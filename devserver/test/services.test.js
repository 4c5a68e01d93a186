'use strict';
// Payment gateway, picture upload, league server.
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { start, signIn, joined } = require('./helpers');

const kPng = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000', 'hex');

test('payment gateway', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;
  const u = await signIn(api, '9600000001');
  const g = s.ctx.settings.gateway;
  const creds = { 'x-client-id': g.clientId, 'x-client-secret': g.clientSecret, 'x-api-version': '2022-09-01', 'x-request-id': 'TABLORIX' };
  const backendOrder = async (amount, offer = '') => (await api(`razorpay/create/${u.id}/${amount}${offer && `/${offer}`}`, { token: u.token })).body.data.id;
  const gatewayOrder = (orderId, amount, headers = creds) => api('gateway/pg/orders', {
    headers,
    json: { order_amount: String(amount), order_id: orderId, order_currency: 'INR', customer_details: { customer_id: `${u.id}-offer-1`, customer_name: 'User', customer_email: '', customer_phone: '+919600000001' } },
  });

  await t.test('order creation checks the client credentials', async (tt) => {
    const id = await backendOrder(100);
    const cases = [{}, { ...creds, 'x-client-secret': 'wrong' }, { ...creds, 'x-client-id': 'other' }];
    for (const headers of cases) {
      await tt.test(JSON.stringify(Object.keys(headers)), async () => assert.equal((await gatewayOrder(id, 100, headers)).status, 401));
    }
  });

  await t.test('order creation refuses orders it cannot match', async (tt) => {
    const id = await backendOrder(100);
    const cases = [['unknown order', 'order_nope', 100], ['wrong amount', id, 99]];
    for (const [name, orderId, amount] of cases) {
      await tt.test(name, async () => {
        const r = await gatewayOrder(orderId, amount);
        assert.equal(r.status, 400);
        assert.equal(typeof r.body.msg, 'string');
      });
    }
  });

  await t.test('first deposit: paid on the page API, verified, doubled, pushed as RECHARGE_SUCCESS', async () => {
    const c = await joined(s.url, u);
    const id = await backendOrder(100, 'offer-1');
    const created = await gatewayOrder(id, 100);
    assert.equal(created.status, 200);
    const o = created.body;
    assert.match(o.cf_order_id, /^\d+$/);
    assert.equal(o.order_amount, 100);
    assert.match(o.payment_session_id, /^session_/);
    assert.equal((await gatewayOrder(id, 100)).status, 409, 'one gateway order per backend order');

    const page = await api(`gateway/pay/${o.payment_session_id}`);
    assert.match(page.text, /<button id="pay">Pay<\/button>/);
    assert.match(page.text, /<button id="fail">Fail<\/button>/);

    const verifyUrl = `gateway/pg/orders/${id}`;
    assert.equal((await api(verifyUrl, { headers: { ...creds, 'x-api-version': '2022-01-01' } })).body.order_status, 'ACTIVE');
    assert.equal((await api(verifyUrl)).status, 401);

    const failed = await api(`gateway/sessions/${o.payment_session_id}/fail`, { method: 'POST' });
    assert.equal(failed.body.status, 'failed');
    const paid = await api(`gateway/sessions/${o.payment_session_id}/pay`, { method: 'POST' });
    assert.equal(paid.body.status, 'suceess');
    assert.equal((await api(verifyUrl, { headers: creds })).body.order_status, 'PAID');

    const push = await c.next('RECHARGE_SUCCESS');
    assert.deepEqual(
      { amount: push.data.amount, unplayed_amount: push.data.unplayed_amount, bonus: push.data.bonus },
      { amount: 0, unplayed_amount: 150, bonus: 110 },
    );
    const w = (await api('api/wallet', { token: u.token })).body.data;
    assert.deepEqual(w, { amount: 0, unplayed_amount: 150, bonus: 110, new: '0' });

    await api(`gateway/sessions/${o.payment_session_id}/pay`, { method: 'POST' });
    assert.equal((await api('api/wallet', { token: u.token })).body.data.unplayed_amount, 150, 'a second payment call credits nothing');
    c.close();
  });

  await t.test('later deposits earn the preset bonus of the offer, or the default bonus', async (tt) => {
    const cases = [['offer preset 500 at 10%', 500, 'offer-2', 50], ['no offer, 5%', 40, '', 2],
      ['another amount under the 10% offer', 700, 'offer-2', 70]];
    for (const [name, amount, offer, bonus] of cases) {
      await tt.test(name, async () => {
        const before = (await api('api/wallet', { token: u.token })).body.data;
        const id = await backendOrder(amount, offer);
        const o = (await gatewayOrder(id, amount)).body;
        await api(`gateway/sessions/${o.payment_session_id}/pay`, { method: 'POST' });
        const after = (await api('api/wallet', { token: u.token })).body.data;
        assert.equal(after.unplayed_amount - before.unplayed_amount, amount);
        assert.equal(after.bonus - before.bonus, bonus);
      });
    }
  });

  await t.test('the gateway secret and session ids are not logged', () => {
    assert.ok(!s.logs.some((l) => l.includes(g.clientSecret) || l.includes('session_')));
  });
});

test('picture upload and stored pictures', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;
  const u = await signIn(api, '9600000002');
  const upload = (bytes, name = 'profile_pic') => {
    const form = new FormData();
    form.append(name, new Blob([bytes], { type: 'image/png' }), 'p.png');
    return fetch(`${s.url}image_upload`, { method: 'POST', body: form }).then(async (r) => ({ status: r.status, body: await r.json() }));
  };

  let filename;
  await t.test('a PNG is stored and served back under the base URL', async () => {
    const r = await upload(kPng);
    assert.equal(r.status, 200);
    filename = r.body.filename;
    assert.match(filename, /^uploads\/image_[0-9a-f]{16}\.png$/);
    const got = await fetch(s.url + filename);
    assert.equal(got.status, 200);
    assert.equal(got.headers.get('content-type'), 'image/png');
    assert.deepEqual(Buffer.from(await got.arrayBuffer()), kPng);
  });

  await t.test('bad uploads are 400', async (tt) => {
    const cases = [['not a picture', Buffer.from('hello world'), 'profile_pic'], ['wrong part name', kPng, 'picture']];
    for (const [name, bytes, part] of cases) {
      await tt.test(name, async () => {
        const r = await upload(bytes, part);
        assert.equal(r.status, 400);
        assert.equal(typeof r.body.msg, 'string');
      });
    }
  });

  await t.test('only stored picture names are served', async () => {
    for (const p of ['uploads/..%2Fstate.json', 'uploads/state.json', 'uploads/image_0000000000000000.png']) {
      assert.equal((await fetch(s.url + p)).status, 404, p);
    }
  });

  await t.test('EDIT_PROFILE takes an avatar, a stored picture, or profile fields', async () => {
    const c = await joined(s.url, u);
    const edit = async (data) => {
      const from = c.seen.length;
      c.send('EDIT_PROFILE', data);
      return (await c.next('EDIT_PROFILE', () => true, { from })).data;
    };
    assert.equal((await edit({ profile_pic: '3' })).data.profile_pic, '3');
    assert.equal((await edit({ profile_pic: filename })).data.profile_pic, filename);
    const fields = await edit({ name: '', email: '', address: '', city: 'Pune', state: '', country: '' });
    assert.equal(fields.data.city, 'Pune');
    assert.equal(fields.data.profile_pic, filename, 'empty fields keep their values');
    for (const bad of [{ profile_pic: 'https://elsewhere.example/x.png' }, { profile_pic: '../state.json' }, { profile_pic: 'uploads/image_0000000000000000.png' }, { email: 'no-at-sign' }, { name: '12' }]) {
      const r = await edit(bad);
      assert.equal(r.err, '1', JSON.stringify(bad));
      assert.equal(r.data.profile_pic, filename);
    }
    c.close();
  });
});

test('league server', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;
  const form = (f) => ({ form: f });

  await t.test('no league joined: leagueCheck answers empty text', async () => {
    const r = await api('league/leagueCheck', form({ userId: '9600000003' }));
    assert.equal(r.status, 200);
    assert.equal(r.text, '');
  });

  await t.test('the list, a join, and the joined league', async () => {
    const list = (await api('league/league')).body.response_data;
    assert.ok(list.length >= 2);
    for (const l of list) assert.deepEqual(Object.keys(l).sort(), ['amount', 'duration', 'id', 'name', 'participants']);
    const target = list[1];
    assert.equal((await api('league/leagueJoin', form({ userId: '9600000003', leagueId: String(target.id) }))).status, 200);
    const joinedLeague = (await api('league/leagueCheck', form({ userId: '9600000003' }))).body;
    assert.equal(joinedLeague.id, target.id);
    assert.equal(joinedLeague.participants, target.participants + 1);
  });

  await t.test('bad requests are 400', async (tt) => {
    const cases = [
      ['leagueCheck', { userId: '' }], ['leagueCheck', { userId: '12ab' }],
      ['leagueJoin', { userId: '9600000004', leagueId: '999' }],
      ['leagueJoin', { userId: '9600000003', leagueId: '1' }],   // already in a league
    ];
    for (const [p, f] of cases) {
      await tt.test(`${p} ${JSON.stringify(f)}`, async () => assert.equal((await api(`league/${p}`, form(f))).status, 400));
    }
  });
});
