'use strict';
// The analytics collector and the payment sheet's session API.
const test = require('./bounded-test');
const assert = require('node:assert/strict');
const { start, signIn } = require('./helpers');

test('analytics collector', async (t) => {
  const s = await start();
  t.after(() => s.close());
  const { api } = s;

  await t.test('keeps the events of each batch in order, per client', async () => {
    const batch = (client, names) => api('analytics/collect', {
      json: { client_id: client, events: names.map((name, i) => ({ name, params: { amount: i } })) },
    });
    assert.equal((await batch('c1', ['begin_checkout100 amout', 'BEGIN_CHECKOUT'])).status, 204);
    assert.equal((await batch('c2', ['wallet'])).status, 204);
    assert.equal((await batch('c1', ['purchase'])).status, 204);
    const mine = (await api('analytics/events?client_id=c1')).body.events;
    assert.deepEqual(mine.map((e) => [e.name, e.params.amount]), [['begin_checkout100 amout', 0], ['BEGIN_CHECKOUT', 1], ['purchase', 0]]);
    assert.equal((await api('analytics/events')).body.events.length, 4);
  });

  await t.test('refuses malformed batches and keeps nothing of them', async (tt) => {
    const before = (await api('analytics/events')).body.events.length;
    const cases = [
      ['no client id', { events: [{ name: 'x' }] }],
      ['no events', { client_id: 'c3', events: [] }],
      ['nameless event', { client_id: 'c3', events: [{ name: 'ok' }, { params: {} }] }],
      ['params not an object', { client_id: 'c3', events: [{ name: 'x', params: [1] }] }],
      ['not JSON', 'nope'],
    ];
    for (const [name, body] of cases) {
      await tt.test(name, async () => {
        const r = typeof body === 'string'
          ? await api('analytics/collect', { raw: body, headers: { 'content-type': 'application/json' }, method: 'POST' })
          : await api('analytics/collect', { json: body });
        assert.equal(r.status, 400);
      });
    }
    assert.equal((await api('analytics/events')).body.events.length, before);
  });
});

test('payment sheet session API: the session in a header, paid once', async () => {
  const s = await start();
  try {
    const { api } = s;
    const u = await signIn(api, '9600000009');
    const g = s.ctx.settings.gateway;
    const creds = { 'x-client-id': g.clientId, 'x-client-secret': g.clientSecret, 'x-api-version': '2022-09-01', 'x-request-id': 'TABLORIX' };
    const id = (await api(`razorpay/create/${u.id}/100`, { token: u.token })).body.data.id;
    const o = (await api('gateway/pg/orders', {
      headers: creds,
      json: { order_amount: '100', order_id: id, order_currency: 'INR', customer_details: { customer_id: `${u.id}-`, customer_name: 'User', customer_email: '', customer_phone: '+919600000009' } },
    })).body;
    const session = { 'x-payment-session-id': o.payment_session_id };
    assert.equal((await api('gateway/sdk/session')).status, 404, 'no session header');
    assert.equal((await api('gateway/sdk/session', { headers: { 'x-payment-session-id': 'session_nope' } })).status, 404);
    const read = (await api('gateway/sdk/session', { headers: session })).body;
    assert.deepEqual([read.order_id, read.order_amount, read.status], [id, 100, 'failed']);
    assert.equal((await api('gateway/sdk/fail', { method: 'POST', headers: session })).body.status, 'failed');
    assert.equal((await api('gateway/sdk/pay', { method: 'POST', headers: session })).body.status, 'suceess');
    assert.equal((await api('gateway/sdk/pay', { method: 'POST', headers: session })).body.status, 'suceess');
    const w = (await api('api/wallet', { token: u.token })).body.data;
    assert.equal(w.unplayed_amount, 150, 'credited once: 50 joining credit + 100');
    assert.ok(!s.logs.some((l) => l.includes(o.payment_session_id)));
  } finally {
    await s.close();
  }
});
