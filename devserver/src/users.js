'use strict';
// User records: creation, the profile answer, statistics.
const crypto = require('crypto');

const kProfileFields = ['name', 'email', 'address', 'city', 'state', 'country'];

// Today's date in India (UTC+05:30), "YYYY-MM-DD"; days roll over at local midnight.
function indiaDate(now = Date.now()) {
  return new Date(now + 330 * 60 * 1000).toISOString().slice(0, 10);
}

function referralCode() {
  return `TLX${crypto.randomBytes(3).toString('hex').toUpperCase()}`;
}

function createUser(store, settings, { mobile, deviceId, latitude, longitude, referredBy }) {
  const id = store.nextId('u');
  const user = {
    _id: id,
    mobile,
    name: '', email: '', address: '', city: '', state: '', country: '',
    profile_pic: '0',
    referralId: referralCode(),
    referredBy: referredBy ?? '',
    deviceId: deviceId ?? '', latitude: latitude ?? '', longitude: longitude ?? '',
    new: '1',
    wallet: { bonus: settings.newUser.bonus, unplayed: settings.newUser.unplayed, winning: settings.newUser.winning ?? 0 },
    stats: { ludo_play: 0, ludo_winner: 0, withdrawal: 0 },
    today: { date: indiaDate(), earning: 0, withdrawal: 0 },
    createdAt: new Date().toISOString(),
  };
  // A development profile for new users (settings newUser.profile), e.g. one ready to withdraw.
  for (const k of kProfileFields) {
    const v = settings.newUser.profile?.[k];
    if (typeof v === 'string') user[k] = v;
  }
  store.data.users[id] = user;
  return user;
}

const findByMobile = (store, mobile) => Object.values(store.data.users).find((u) => u.mobile === mobile);
const findByReferral = (store, code) => Object.values(store.data.users).find((u) => u.referralId === code);

// The per-day counters, reset when the Indian date has changed.
function today(user) {
  const d = indiaDate();
  if (user.today?.date !== d) user.today = { date: d, earning: 0, withdrawal: 0 };
  return user.today;
}

function profile(user) {
  return {
    _id: user._id,
    user_id: user._id,
    mobile: user.mobile,
    name: user.name, email: user.email, address: user.address,
    city: user.city, state: user.state, country: user.country,
    profile_pic: user.profile_pic,
    referralId: user.referralId,
    new: user.new,
    ludo_play: String(user.stats.ludo_play),
    ludo_winner: String(user.stats.ludo_winner),
    withdrawal: String(user.stats.withdrawal),
    todayWithdrawal: today(user).withdrawal,
  };
}

// The seat description of a player in GPL answers.
function seatUser(user) {
  return {
    user_id: user._id,
    name: user.name || `Player ${user.mobile.slice(-4)}`,
    ludo_play: String(user.stats.ludo_play),
    ludo_winner: String(user.stats.ludo_winner),
    withdrawal: String(user.stats.withdrawal),
    profile_pic: user.profile_pic,
  };
}

module.exports = { createUser, findByMobile, findByReferral, profile, seatUser, today, indiaDate, kProfileFields };
