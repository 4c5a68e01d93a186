'use strict';
// Persistent state in one JSON file under the state directory, written atomically.
const fs = require('fs');
const path = require('path');

const kEmpty = () => ({
  users: {},          // id -> user record (profile, wallet, stats)
  tokens: {},         // sha256(token) -> { userId, active }
  accounts: [],       // payout accounts { _id, userId, kind, vpa | bankAccount+ifsc | mobileNo }
  transactions: [],   // { _id, userId, description, amount, createdAt }
  withdrawals: [],    // { _id, userId, transferMode, amount, destination, status, createdAt }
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
    this.data = fs.existsSync(this.file)
      ? { ...kEmpty(), ...JSON.parse(fs.readFileSync(this.file, 'utf8')) }
      : kEmpty();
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
    fs.writeFileSync(tmp, JSON.stringify(this.data));
    fs.renameSync(tmp, this.file);
  }
}

module.exports = { Store };
