'use strict';
// Payout accounts (UPI, bank, Amazon Pay), withdrawals and the latest withdrawals.
const express = require('express');
const { wrap, field, badRequest, notFound, round2 } = require('../http');
const { today, indiaDate } = require('../users');
const { addTransaction } = require('../wallet');
// The history's words for each payout kind.
const kWithdrawalTo = { upi: 'Withdrawal to UPI', banktransfer: 'Withdrawal to bank account', amazonpay: 'Withdrawal to Amazon Pay' };

const kMaxAccountsPerKind = 5;

const kKinds = {
  vpa: {
    path: 'vpa', idKey: 'vpa_id', label: 'UPI id',
    read: (b) => {
      const vpa = field(b, 'vpa', { max: 100 });
      if (!/^[a-z0-9._-]{2,64}@[a-z][a-z0-9.]{1,63}$/.test(vpa)) throw badRequest('Invalid UPI id');
      return { vpa };
    },
  },
  bank: {
    path: 'bank-transfer', idKey: 'banktransfer_id', label: 'bank account',
    read: (b) => {
      const bankAccount = field(b, 'bankAccount', { max: 30 });
      const ifsc = field(b, 'ifsc', { max: 20 }).toUpperCase();
      if (!/^\d{9,18}$/.test(bankAccount)) throw badRequest('Invalid bank account number');
      if (!/^[A-Z]{4}0[A-Z0-9]{6}$/.test(ifsc)) throw badRequest('Invalid IFSC code');
      return { bankAccount, ifsc };
    },
  },
  amazon: {
    path: 'amazon', idKey: 'amazon_id', label: 'Amazon Pay number',
    read: (b) => {
      const m = /^(?:\+91)?([6-9]\d{9})$/.exec(field(b, 'mobileNo', { max: 20 }));
      if (!m) throw badRequest('Invalid mobile number');
      return { mobileNo: m[1] };
    },
  },
};

const sameAccount = (a, b) => Object.keys(b).every((k) => a[k] === b[k]);
const publicAccount = ({ userId, kind, ...rest }) => rest;

function payoutRoutes(ctx) {
  const { store, auth, settings, log } = ctx;
  const r = express.Router();
  const authed = auth.require();
  const accountsOf = (user, kind) => store.data.accounts.filter((a) => a.userId === user._id && a.kind === kind);

  for (const [kind, k] of Object.entries(kKinds)) {
    const findOwn = (req, id) => {
      const acc = accountsOf(req.user, kind).find((a) => a._id === id);
      if (!acc) throw notFound(`Unknown ${k.label}`);
      return acc;
    };
    const checkUnique = (req, values, exceptId) => {
      if (accountsOf(req.user, kind).some((a) => a._id !== exceptId && sameAccount(a, values))) {
        throw badRequest(`This ${k.label} is already registered`);
      }
    };

    r.get(`/api/${k.path}/find`, authed, (req, res) => {
      res.json({ data: accountsOf(req.user, kind).map(publicAccount) });
    });

    r.post(`/api/${k.path}/register`, authed, wrap((req, res) => {
      const values = k.read(req.body);
      checkUnique(req, values);
      if (accountsOf(req.user, kind).length >= kMaxAccountsPerKind) throw badRequest(`At most ${kMaxAccountsPerKind} accounts of a kind`);
      const acc = { _id: store.nextId('acc'), userId: req.user._id, kind, ...values, createdAt: new Date().toISOString() };
      store.data.accounts.push(acc);
      store.save();
      res.json({ msg: `${k.label} added`, err: '0', data: publicAccount(acc) });
    }));

    r.post(`/api/${k.path}/update`, authed, wrap((req, res) => {
      const acc = findOwn(req, field(req.body, k.idKey, { max: 60 }));
      const values = k.read(req.body);
      checkUnique(req, values, acc._id);
      Object.assign(acc, values);
      store.save();
      res.json({ msg: `${k.label} updated`, err: '0', data: publicAccount(acc) });
    }));

    r.delete(`/api/${k.path}/delete`, authed, wrap((req, res) => {
      const acc = findOwn(req, field(req.body, k.idKey, { max: 60 }));
      store.data.accounts = store.data.accounts.filter((a) => a !== acc);
      store.save();
      res.json({ msg: `${k.label} deleted`, err: '0', data: { _id: acc._id } });
    }));
  }

  // Reads the destination of a withdrawal and finds it among the user's accounts.
  function destination(req) {
    const b = req.body;
    const mode = field(b, 'transferMode', { max: 20 });
    if (mode === 'upi') {
      const vpa = field(b, 'vpa', { max: 100 });
      return { mode, account: accountsOf(req.user, 'vpa').find((a) => a.vpa === vpa), text: vpa };
    }
    if (mode === 'banktransfer') {
      const bankAccount = field(b, 'bankAccount', { max: 30 });
      const ifsc = field(b, 'ifsc', { max: 20 }).toUpperCase();
      const account = accountsOf(req.user, 'bank').find((a) => a.bankAccount === bankAccount && a.ifsc === ifsc);
      return { mode, account, text: `${bankAccount} (${ifsc})` };
    }
    if (mode === 'amazonpay') {
      const phone = field(b, 'phone', { max: 20 }).replace(/^\+91/, '');
      return { mode, account: accountsOf(req.user, 'amazon').find((a) => a.mobileNo === phone), text: phone };
    }
    throw badRequest('Invalid transferMode');
  }

  // A withdrawal sent again with the same Idempotency-Key (a client that lost the answer) gets
  // the first answer again and pays nothing more. The answers are kept per user, newest last,
  // and name the key, which tells the client that this backend honours keys. An extension: off
  // with --documented, where the header is ignored.
  const kKeptAnswers = 200;
  const answers = store.data.withdrawalAnswers;
  const keyOf = (req) => {
    if (ctx.documented) return null;
    const key = req.get('idempotency-key');
    if (key === undefined) return null;
    if (!/^[\x21-\x7e]{1,100}$/.test(key)) throw badRequest('Invalid Idempotency-Key');
    return key;
  };
  const keptAnswer = (user, key) => (answers[user._id] ?? []).find((a) => a.key === key);
  function keepAnswer(user, key, body) {
    const list = (answers[user._id] ??= []);
    list.push({ key, body });
    if (list.length > kKeptAnswers) list.splice(0, list.length - kKeptAnswers);
  }

  r.post('/api/withdrawal', authed, wrap((req, res) => {
    const key = keyOf(req);
    const kept = key && keptAnswer(req.user, key);
    if (kept) {
      log(`withdrawal with a known Idempotency-Key answered again for user ${req.user._id}`);
      return res.json(kept.body);
    }
    const answer = (body) => {
      if (key) {
        body = { ...body, idempotency_key: key };
        keepAnswer(req.user, key, body);
        store.save();
      }
      res.json(body);
    };
    const dest = destination(req);
    const amountText = field(req.body, 'amount', { max: 9 });
    if (!/^\d+$/.test(amountText)) throw badRequest('Amount must be a whole number of rupees');
    const amount = Number(amountText);
    const l = settings.limits;
    const day = today(req.user);
    const w = req.user.wallet;
    const refuse = (msg) => answer({ err: '1', msg });
    if (!dest.account) return refuse('Unknown payout account');
    if (amount < l.withdrawal_limit) return refuse(`Minimum withdrawal is ₹${l.withdrawal_limit}`);
    if (day.withdrawal + amount > l.withdrawal_max_limit) return refuse(`Max withdrawal limit is ${l.withdrawal_max_limit} per day`);
    if (amount > w.winning) return refuse('Insufficient winning balance');

    w.winning = round2(w.winning - amount);
    day.withdrawal += amount;
    req.user.stats.withdrawal += amount;
    const wd = {
      _id: store.nextId('wd'), userId: req.user._id, transferMode: dest.mode, amount,
      destination: dest.text, status: 'success', createdAt: new Date().toISOString(),
      ...(key && { idempotencyKey: key }),
    };
    store.data.withdrawals.push(wd);
    addTransaction(store, req.user._id, kWithdrawalTo[dest.mode] ?? 'Withdrawal', -amount);
    store.save();
    answer({ err: '0', msg: `Withdrawal of ₹${amount} successful`, data: { _id: wd._id, amount, transferMode: wd.transferMode, status: wd.status } });
  }));

  // Today's withdrawals of the user (the server's day), with the total and each one's key: what a
  // client reads to learn whether a withdrawal whose answer it lost was made. An extension.
  if (!ctx.documented) r.get('/api/withdrawal/today', authed, (req, res) => {
    const day = today(req.user);
    const mine = store.data.withdrawals.filter((wd) => wd.userId === req.user._id && indiaDate(Date.parse(wd.createdAt)) === day.date);
    res.json({
      data: {
        total: day.withdrawal,
        withdrawals: mine.map((wd) => ({
          _id: wd._id, amount: wd.amount, transferMode: wd.transferMode, status: wd.status,
          idempotency_key: wd.idempotencyKey ?? '', createdAt: wd.createdAt,
        })),
      },
    });
  });

  r.get('/api/get-last-withdrawal', authed, (req, res) => {
    const last = store.data.withdrawals.slice(-20).reverse();
    res.json({
      data: last.map((wd) => {
        const u = store.data.users[wd.userId];
        return {
          _id: wd._id,
          transferMode: wd.transferMode,
          amount: wd.amount,
          createdAt: wd.createdAt,
          usersData: { name: u?.name || 'Player', profile_pic: u?.profile_pic ?? '0' },
        };
      }),
    });
  });

  return r;
}

module.exports = { payoutRoutes, kKinds };
