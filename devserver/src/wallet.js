'use strict';
// Wallet arithmetic: the three balances, stake charges, prizes, deposits, transactions.
const { round2 } = require('./http');

function balances(user) {
  const w = user.wallet;
  return { amount: round2(w.winning), unplayed_amount: round2(w.unplayed), bonus: round2(w.bonus) };
}

function addTransaction(store, userId, description, amount) {
  const signed = amount >= 0 ? `+${round2(amount)}` : `-${round2(-amount)}`;
  store.data.transactions.push({
    _id: store.nextId('t'), userId, description, amount: signed, createdAt: new Date().toISOString(),
  });
}

// Splits a stake as the client's funding rule does: 5 % from the bonus balance when the
// balance is strictly larger than that share, the rest from deposits, then winnings
// when allowed. Returns the parts, or null when the balances do not cover the stake.
function stakeSplit(wallet, stake, { bonusPercent, useWinning }) {
  if (stake <= 0) return { bonus: 0, unplayed: 0, winning: 0 };
  const share = round2((stake * bonusPercent) / 100);
  let left = stake;
  const parts = { bonus: 0, unplayed: 0, winning: 0 };
  if (wallet.bonus > share) { parts.bonus = share; left = round2(left - share); }
  parts.unplayed = Math.min(left, Math.max(0, wallet.unplayed));
  left = round2(left - parts.unplayed);
  if (left > 0 && useWinning) {
    parts.winning = Math.min(left, Math.max(0, wallet.winning));
    left = round2(left - parts.winning);
  }
  return left > 0 ? null : parts;
}

function applyParts(wallet, parts, sign) {
  wallet.bonus = round2(wallet.bonus + sign * parts.bonus);
  wallet.unplayed = round2(wallet.unplayed + sign * parts.unplayed);
  wallet.winning = round2(wallet.winning + sign * parts.winning);
}

// The prize of a stake: the pot of both stakes less the operator's commission.
function prizeOf(stake, commissionPercent) {
  return stake > 0 ? 2 * stake - Math.floor((stake * commissionPercent) / 100) : 0;
}

module.exports = { balances, addTransaction, stakeSplit, applyParts, prizeOf };
