'use strict';
// Registration, OTP verification, name update, forced update.
const crypto = require('crypto');
const express = require('express');
const { wrap, field, badRequest } = require('../http');
const { createUser, findByMobile, findByReferral, profile } = require('../users');

const kMaxOtpAttempts = 5;

function accountRoutes(ctx) {
  const { store, auth, settings, log } = ctx;
  const r = express.Router();
  const pendingOtp = new Map();   // userId -> { code, attempts }

  r.post('/api/register', wrap((req, res) => {
    const mobile = field(req.body, 'mobile', { max: 20 });
    if (!/^\+91\d{10}$/.test(mobile)) throw badRequest('Invalid mobile number');
    const referenceId = field(req.body, 'referenceId', { optional: true, max: 40 });
    let user = findByMobile(store, mobile);
    const created = !user;
    if (!user) {
      const referrer = referenceId ? findByReferral(store, referenceId) : null;
      user = createUser(store, settings, {
        mobile,
        deviceId: field(req.body, 'deviceId', { optional: true }),
        latitude: field(req.body, 'latitude', { optional: true, max: 40 }),
        longitude: field(req.body, 'longitude', { optional: true, max: 40 }),
        referredBy: referrer?._id,
      });
      ctx.wallet.addTransaction(store, user._id, 'Joining bonus', settings.newUser.bonus);
      if (settings.newUser.unplayed > 0) ctx.wallet.addTransaction(store, user._id, 'Welcome credit', settings.newUser.unplayed);
    }
    const otpRequired = settings.otpRequired !== false;
    const token = auth.issue(user._id, !otpRequired);
    if (otpRequired) {
      const code = ctx.otp ?? String(crypto.randomInt(0, 1000000)).padStart(6, '0');
      pendingOtp.set(user._id, { code, attempts: 0 });
      // The development OTP is printed on purpose so that a person can sign in.
      log(`development OTP for ${mobile.slice(0, 5)}*****${mobile.slice(-2)}: ${code}`);
    }
    store.save();
    res.json({
      msg: created ? 'User registered' : 'User found',
      otp_required: otpRequired ? 'yes' : 'no',
      data: { Token: token, referralId: user.referralId, _id: user._id, new: user.new },
    });
  }));

  r.post('/api/register-verify', auth.require({ allowPending: true }), wrap((req, res) => {
    const otp = field(req.body, 'otp', { max: 12 });
    const pending = pendingOtp.get(req.user._id);
    const ok = otp === settings.freePlayCode || (pending && otp === pending.code);
    if (!ok) {
      if (pending && ++pending.attempts >= kMaxOtpAttempts) pendingOtp.delete(req.user._id);
      throw badRequest('Wrong OTP!');
    }
    pendingOtp.delete(req.user._id);
    auth.activate(req.token);
    res.json({ msg: 'OTP match!', err: '0', data: profile(req.user) });
  }));

  r.post('/api/update', auth.require(), wrap((req, res) => {
    const name = field(req.body, 'name', { max: 40 }).trim();
    if (name.length < 3 || !/\p{L}/u.test(name)) throw badRequest('Invalid name');
    req.user.name = name;
    store.save();
    res.json({ msg: 'Profile updated', err: '0', data: profile(req.user) });
  }));

  r.get('/api/force-update', (req, res) => res.json({ data: settings.forceUpdate }));

  return r;
}

module.exports = { accountRoutes };
