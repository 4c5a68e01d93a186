'use strict';
// The payment gateway stand-in: order API, verification, payment page and its JSON API.
const crypto = require('crypto');
const express = require('express');
const { wrap, HttpError, badRequest, notFound, round2 } = require('./http');
const { addTransaction, balances } = require('./wallet');
const { depositBonus } = require('./rest/wallet');

function sameSecret(a, b) {
  const x = Buffer.from(String(a ?? ''));
  const y = Buffer.from(String(b ?? ''));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

const escapeHtml = (s) => String(s).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

function gatewayRoutes(ctx) {
  const { store, settings, log } = ctx;
  const r = express.Router();
  const orders = store.data.gatewayOrders;
  const bySession = (session) => Object.values(orders).find((o) => sameSecret(o.payment_session_id, session));

  function checkClient(req) {
    const g = settings.gateway;
    if (!sameSecret(req.get('x-client-id'), g.clientId) || !sameSecret(req.get('x-client-secret'), g.clientSecret)) {
      throw new HttpError(401, 'authentication Failed', { code: 'request_failed', type: 'authentication_error' });
    }
  }

  const view = (o) => ({
    cf_order_id: o.cf_order_id,
    order_id: o.order_id,
    order_amount: o.order_amount,
    order_currency: 'INR',
    order_status: o.order_status,
    payment_session_id: o.payment_session_id,
    payment_status: o.payment_status,
    customer_details: o.customer_details,
    created_at: o.created_at,
  });

  r.post('/pg/orders', express.json({ limit: '16kb' }), wrap((req, res) => {
    checkClient(req);
    const b = req.body ?? {};
    const backend = store.data.orders[String(b.order_id ?? '')];
    if (!backend) throw badRequest('order_id is not a known order');
    if (orders[backend.id]) throw new HttpError(409, 'order with same id is already present');
    if (Number(b.order_amount) !== backend.amount) throw badRequest('order_amount does not match the order');
    if (b.order_currency !== 'INR') throw badRequest('order_currency must be INR');
    const customer = b.customer_details ?? {};
    if (String(customer.customer_id ?? '').split('-')[0] !== backend.userId) throw badRequest('customer_id does not match the order');
    const o = {
      cf_order_id: String(crypto.randomInt(1e9, 9e9)),
      order_id: backend.id,
      order_amount: backend.amount,
      order_status: 'ACTIVE',
      payment_status: 'PENDING',
      payment_session_id: `session_${crypto.randomBytes(24).toString('hex')}`,
      customer_details: {
        customer_id: String(customer.customer_id ?? ''),
        customer_name: String(customer.customer_name ?? ''),
        customer_email: String(customer.customer_email ?? ''),
        customer_phone: String(customer.customer_phone ?? ''),
      },
      created_at: new Date().toISOString(),
    };
    orders[o.order_id] = o;
    backend.status = 'active';
    store.save();
    res.json({ ...view(o), payment_link: `${ctx.baseUrl()}gateway/pay/${o.payment_session_id}` });
  }));

  r.get('/pg/orders/:orderId', wrap((req, res) => {
    checkClient(req);
    const o = orders[req.params.orderId];
    if (!o) throw notFound('order not found');
    res.json(view(o));
  }));

  // Credits a paid order once: the deposit to the deposited balance, its bonus to the bonus balance.
  function credit(o) {
    const backend = store.data.orders[o.order_id];
    const user = store.data.users[backend.userId];
    if (!user || backend.status === 'paid') return;
    const bonus = depositBonus(settings, user, backend);
    user.wallet.unplayed = round2(user.wallet.unplayed + backend.amount);
    user.wallet.bonus = round2(user.wallet.bonus + bonus);
    user.new = '0';
    backend.status = 'paid';
    addTransaction(store, user._id, 'Deposit', backend.amount);
    if (bonus > 0) addTransaction(store, user._id, 'Deposit bonus', bonus);
    store.save();
    log(`deposit of ₹${backend.amount} credited (bonus ₹${bonus}) for user ${user._id}`);
    // The documented push carries the balances only; naming the order is an extension.
    const named = ctx.documented ? {} : { deposit: backend.amount, deposit_bonus: bonus, order_id: backend.id };
    ctx.realtime.toUser(user._id, 'RECHARGE_SUCCESS', { ...balances(user), ...named });
  }

  function settle(session, paid) {
    const o = bySession(session);
    if (!o) throw notFound('payment session not found');
    if (o.order_status === 'PAID') return o;
    if (paid) {
      o.order_status = 'PAID';
      o.payment_status = 'SUCCESS';
      credit(o);
    } else {
      o.payment_status = 'FAILED';
    }
    store.save();
    return o;
  }

  const answer = (o) => ({ ...view(o), status: o.order_status === 'PAID' ? 'suceess' : 'failed' });

  r.get('/sessions/:session', wrap((req, res) => {
    const o = bySession(req.params.session);
    if (!o) throw notFound('payment session not found');
    res.json(answer(o));
  }));
  r.post('/sessions/:session/pay', wrap((req, res) => res.json(answer(settle(req.params.session, true)))));
  r.post('/sessions/:session/fail', wrap((req, res) => res.json(answer(settle(req.params.session, false)))));

  // The same API as the client's payment sheet speaks it: the session id in a header, so that
  // it stays out of URLs and access logs.
  const sessionOf = (req) => String(req.get('x-payment-session-id') ?? '');
  r.get('/sdk/session', wrap((req, res) => {
    const o = bySession(sessionOf(req));
    if (!o) throw notFound('payment session not found');
    res.json(answer(o));
  }));
  r.post('/sdk/pay', wrap((req, res) => res.json(answer(settle(sessionOf(req), true)))));
  r.post('/sdk/fail', wrap((req, res) => res.json(answer(settle(sessionOf(req), false)))));

  r.get('/pay/:session', wrap((req, res) => {
    const o = bySession(req.params.session);
    if (!o) throw notFound('payment session not found');
    const s = escapeHtml(req.params.session);
    res.type('html').send(`<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Pay ₹${o.order_amount}</title></head>
<body style="font-family:sans-serif;max-width:30em;margin:2em auto">
<h1>Devserver payment</h1>
<p>Order ${escapeHtml(o.order_id)}: <b>₹${o.order_amount}</b> (${escapeHtml(o.order_status)})</p>
<button id="pay">Pay</button> <button id="fail">Fail</button>
<p id="out"></p>
<script>
for (const k of ['pay', 'fail']) document.getElementById(k).onclick = async () => {
  const r = await fetch('../sessions/${s}/' + k, { method: 'POST' });
  document.getElementById('out').textContent = JSON.stringify(await r.json());
};
</script></body></html>`);
  }));

  return r;
}

module.exports = { gatewayRoutes };
