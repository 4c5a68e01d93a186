'use strict';
// Persistent state in one JSON file under the state directory, written atomically.
const fs = require('fs');
const path = require('path');

const kFileMode = 0o600;

const kEmpty = () => ({
  users: {},          // id -> user record (profile, wallet, stats)
  tokens: {},         // sha256(token) -> { userId, active }
  accounts: [],       // payout accounts { _id, userId, kind, vpa | bankAccount+ifsc | mobileNo }
  transactions: [],   // { _id, userId, description, amount, createdAt }
  withdrawals: [],    // { _id, userId, transferMode, amount, destination, status, createdAt, idempotencyKey? }
  withdrawalAnswers: {},  // userId -> [{ key, body }]: the answer of each Idempotency-Key, newest last
  orders: {},         // backend payment orders by id
  gatewayOrders: {},  // gateway orders by order id
  leagueMembers: {},  // mobile number -> league id
  seq: 0,
});

class Store {
  constructor(dir) {
    this.dir = dir;
    this.file = path.join(dir, 'state.json');
    this.uploadsDir = path.join(dir, 'uploads');
    fs.mkdirSync(this.uploadsDir, { recursive: true });
    const exists = fs.existsSync(this.file);
    // The file holds payout accounts and payment sessions: its owner's only, also when an
    // older run wrote it readable by others.
    if (exists) fs.chmodSync(this.file, kFileMode);
    this.data = exists ? { ...kEmpty(), ...JSON.parse(fs.readFileSync(this.file, 'utf8')) } : kEmpty();
    this.timer = null;
  }

  nextId(prefix) {
    this.data.seq += 1;
    return `${prefix}${Date.now().toString(36)}${this.data.seq.toString(36)}`;
  }

  // Coalesces the writes of one burst of changes into one.
  save() {
    if (this.timer) return;
    this.timer = setTimeout(() => { this.timer = null; this.flush(); }, 20);
  }

  flush() {
    if (this.timer) { clearTimeout(this.timer); this.timer = null; }
    const tmp = `${this.file}.${process.pid}.tmp`;
    fs.rmSync(tmp, { force: true });  // a stale one would keep its own mode
    fs.writeFileSync(tmp, JSON.stringify(this.data), { mode: kFileMode, flag: 'wx' });
    fs.renameSync(tmp, this.file);
  }
}

module.exports = { Store };
