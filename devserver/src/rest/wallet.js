'use strict';
// Wallet, offers, limits, payment orders and the transaction history.
const express = require('express');
const { wrap, badRequest, notFound, HttpError, parseAmount, round2 } = require('../http');
const { balances } = require('../wallet');

function offerDetail(offer) {
  return offer.presets.map(([amount, bonus]) => ({
    amount, bonus, with_bonus: round2(amount + (amount * bonus) / 100),
  }));
}

function walletRoutes(ctx) {
  const { store, auth, settings } = ctx;
  const r = express.Router();
  const authed = auth.require();

  r.get('/api/wallet', authed, (req, res) => {
    res.json({ data: { ...balances(req.user), new: req.user.new } });
  });

  r.get('/api/offer', authed, (req, res) => {
    res.json({ data: settings.offers.map((o) => ({ _id: o._id, text: o.text })) });
  });

  r.get('/api/offer/:id', authed, wrap((req, res) => {
    const offer = settings.offers.find((o) => o._id === req.params.id);
    if (!offer) throw notFound('Unknown offer');
    res.json({ data: { _id: offer._id, text: offer.text, offer: offerDetail(offer) } });
  }));

  r.get('/api/amount/min-limit', authed, (req, res) => {
    const l = settings.limits;
    res.json({
      data: {
        deposit_limit: l.deposit_limit,
        withdrawal_limit: l.withdrawal_limit,
        withdrawal_max_limit: l.withdrawal_max_limit,
        withdrawal_limit_message: l.withdrawal_limit_message,
      },
    });
  });

  const createOrder = wrap((req, res) => {
    if (req.params.userId !== req.user._id) throw new HttpError(403, 'Order for another user', { err: '1' });
    const amount = parseAmount(req.params.amount);
    if (amount < settings.limits.deposit_limit) throw badRequest(`Minimum deposit is ₹${settings.limits.deposit_limit}`);
    if (amount > settings.limits.deposit_max) throw badRequest(`Maximum deposit is ₹${settings.limits.deposit_max}`);
    const offerId = req.params.offerId ?? '';
    if (offerId && !settings.offers.some((o) => o._id === offerId)) throw badRequest('Unknown offer');
    const order = {
      id: store.nextId('order_'),
      userId: req.user._id,
      amount,
      offerId,
      status: 'created',
      createdAt: new Date().toISOString(),
    };
    store.data.orders[order.id] = order;
    store.save();
    res.json({ data: { id: order.id, amount, currency: 'INR', offer_id: offerId, status: order.status } });
  });
  r.get('/razorpay/create/:userId/:amount', authed, createOrder);
  r.get('/razorpay/create/:userId/:amount/:offerId', authed, createOrder);

  r.get('/api/transaction/:first/:count', authed, wrap((req, res) => {
    const { first, count } = req.params;
    if (!/^\d{1,6}$/.test(first) || !/^\d{1,3}$/.test(count)) throw badRequest('Invalid range');
    const n = Math.min(Number(count), 100);
    const mine = store.data.transactions.filter((t) => t.userId === req.user._id).reverse();
    res.json({
      data: mine.slice(Number(first), Number(first) + n).map(({ _id, description, amount, createdAt }) => ({
        _id, description, amount, createdAt,
      })),
    });
  }));

  return r;
}

// The bonus a credited deposit earns: the first deposit is doubled, a deposit of an
// offer's preset amount earns that preset's bonus, another amount under an offer the offer's
// own percentage (its first preset's), a deposit without offer the default percentage.
function depositBonus(settings, user, order) {
  if (user.new === '1') return order.amount;
  const offer = settings.offers.find((o) => o._id === order.offerId);
  const preset = offer?.presets.find(([amount]) => amount === order.amount) ?? offer?.presets[0];
  const percent = preset ? preset[1] : settings.depositBonusPercent;
  return round2((order.amount * percent) / 100);
}

module.exports = { walletRoutes, depositBonus, offerDetail };
