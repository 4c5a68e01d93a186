'use strict';
// Bearer tokens: issued at registration, active once the OTP is verified. Only hashes are stored.
const crypto = require('crypto');
const { HttpError } = require('./http');

const hash = (token) => crypto.createHash('sha256').update(token).digest('hex');

class Auth {
  constructor(store) { this.store = store; }

  issue(userId, active) {
    const token = crypto.randomBytes(24).toString('hex');
    this.store.data.tokens[hash(token)] = { userId, active, createdAt: new Date().toISOString() };
    this.store.save();
    return token;
  }

  activate(token) {
    const rec = this.store.data.tokens[hash(token)];
    if (rec) { rec.active = true; this.store.save(); }
  }

  // Returns { userId, active } for a known token, else null.
  lookup(token) {
    if (typeof token !== 'string' || token === '') return null;
    return this.store.data.tokens[hash(token)] ?? null;
  }

  // The user of an active token, or null.
  userOf(token) {
    const rec = this.lookup(token);
    return rec?.active ? this.store.data.users[rec.userId] ?? null : null;
  }

  static bearer(req) {
    const m = /^Bearer (.*)$/.exec(req.get('authorization') ?? '');
    return m ? m[1].trim() : '';
  }

  // Middleware: req.user from an active token, else 401. With allowPending, a token
  // awaiting its OTP passes too (req.pending is then true).
  require({ allowPending = false } = {}) {
    return (req, res, next) => {
      const token = Auth.bearer(req);
      const rec = this.lookup(token);
      const user = rec && this.store.data.users[rec.userId];
      if (!user || (!rec.active && !allowPending)) {
        return next(new HttpError(401, 'Unauthorised', { err: '1' }));
      }
      req.user = user;
      req.token = token;
      req.pending = !rec.active;
      next();
    };
  }
}

module.exports = { Auth };
