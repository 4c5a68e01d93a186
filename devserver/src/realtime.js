'use strict';
// The Socket.IO game server: envelopes on "req" / "res", user binding, profile, pushes.
const { Server } = require('socket.io');
const { profile, kProfileFields } = require('./users');
const { isStoredPicture } = require('./rest/media');

const kMatchEvents = new Set(['GPLS', 'GPL', 'ROLL_DICE', 'TURN', 'LEFT_TABLE']);
const kMaxAvatar = 99;
// A live client answers each ping at once; this long past a ping interval without a word, a
// connection counts as gone (Socket.IO itself gives up only after its ping timeout).
const kPongWaitSeconds = 5;

class Realtime {
  // pingSeconds: the ping interval (Socket.IO's default when absent).
  constructor(ctx, httpServer, { pingSeconds = 25 } = {}) {
    this.ctx = ctx;
    this.bound = new Map();   // userId -> number of bound connections
    this.livenessMs = (pingSeconds + Math.min(kPongWaitSeconds, pingSeconds)) * 1000;
    this.io = new Server(httpServer, {
      path: '/socket.io/', serveClient: false, maxHttpBufferSize: 64 * 1024, pingInterval: pingSeconds * 1000,
    });
    this.io.on('connection', (socket) => this.onConnection(socket));
  }

  // A bound connection of the user has been heard (any packet, a pong included) within the
  // liveness rule: what is sent to the user can reach it.
  isLive(userId) {
    const ids = this.io.sockets.adapter.rooms.get(`user:${userId}`);
    const now = Date.now();
    for (const id of ids ?? []) {
      const socket = this.io.sockets.sockets.get(id);
      if (socket?.data.bound && now - socket.data.heardAt <= this.livenessMs) return true;
    }
    return false;
  }

  toUser(userId, en, data) { this.io.to(`user:${userId}`).emit('res', { en, data }); }
  onlineCount() { return this.bound.size; }
  broadcastOnline() { this.io.emit('res', { en: 'online', data: { count: this.onlineCount() } }); }

  onConnection(socket) {
    const user = this.ctx.auth.userOf(socket.handshake.auth?.token);
    socket.data.userId = user?._id ?? null;
    socket.data.bound = false;
    socket.data.heardAt = Date.now();
    socket.conn.on('packet', () => { socket.data.heardAt = Date.now(); });
    socket.on('req', (msg) => {
      try {
        this.onRequest(socket, msg);
      } catch (e) {
        this.ctx.log(`error handling ${msg?.en}: ${e.stack ?? e}`);
      }
    });
    socket.on('disconnect', () => this.onDisconnect(socket));
    socket.emit('res', { en: 'online', data: { count: this.onlineCount() } });
    if (user) socket.emit('res', { en: 'CALL_JOIN_USER', data: {} });
  }

  onRequest(socket, msg) {
    if (!msg || typeof msg !== 'object' || typeof msg.en !== 'string') return;
    const { en } = msg;
    const data = msg.data && typeof msg.data === 'object' ? msg.data : null;
    const userId = socket.data.userId;
    if (!userId) return this.ctx.log(`${en} ignored: connection has no valid token`);
    if (en === 'JOIN_USER') return this.join(socket, data);
    if (en === 'PROFILE_DETAILS') return this.reply(socket, en, { data: this.profileOf(userId) });
    if (en === 'EDIT_PROFILE') return this.editProfile(socket, data ?? {});
    if (kMatchEvents.has(en)) {
      if (!socket.data.bound) return this.ctx.log(`${en} ignored: connection not joined (JOIN_USER)`);
      return this.ctx.game.handle(userId, en, data);
    }
    return undefined;
  }

  reply(socket, en, data) { socket.emit('res', { en, data }); }
  profileOf(userId) { return profile(this.ctx.store.data.users[userId]); }

  join(socket, data) {
    const userId = socket.data.userId;
    if (String(data?.user_id ?? '') !== userId) {
      return this.ctx.log('JOIN_USER ignored: user_id does not match the connection\'s token');
    }
    if (socket.data.bound) return undefined;
    socket.data.bound = true;
    socket.join(`user:${userId}`);
    this.bound.set(userId, (this.bound.get(userId) ?? 0) + 1);
    this.ctx.game.userBack(userId);
    this.broadcastOnline();
    return undefined;
  }

  onDisconnect(socket) {
    if (!socket.data.bound) return;
    const userId = socket.data.userId;
    const n = (this.bound.get(userId) ?? 1) - 1;
    if (n > 0) { this.bound.set(userId, n); return; }
    this.bound.delete(userId);
    this.ctx.game.userGone(userId);
    this.broadcastOnline();
  }

  // Applies the non-empty fields of an edit; answers with the stored profile.
  editProfile(socket, data) {
    const user = this.ctx.store.data.users[socket.data.userId];
    const error = this.applyEdit(user, data);
    if (error) {
      this.ctx.log(`EDIT_PROFILE refused: ${error}`);
      return this.reply(socket, 'EDIT_PROFILE', { err: '1', msg: error, data: profile(user) });
    }
    this.ctx.store.save();
    return this.toUser(user._id, 'EDIT_PROFILE', { err: '0', msg: 'Profile updated', data: profile(user) });
  }

  applyEdit(user, data) {
    const next = {};
    for (const k of kProfileFields) {
      const v = data[k];
      if (v === undefined || v === null || v === '') continue;
      if (typeof v !== 'string' || v.length > 100) return `Invalid ${k}`;
      next[k] = v.trim();
    }
    if (next.name !== undefined && (next.name.length < 3 || !/\p{L}/u.test(next.name))) return 'Invalid name';
    if (next.email !== undefined && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(next.email)) return 'Invalid email';
    const pic = data.profile_pic;
    if (pic !== undefined && pic !== null && pic !== '') {
      const avatar = /^\d{1,2}$/.test(String(pic)) && Number(pic) <= kMaxAvatar;
      if (!avatar && !isStoredPicture(this.ctx.store, pic)) return 'Invalid profile_pic';
      next.profile_pic = String(pic);
    }
    Object.assign(user, next);
    return null;
  }

  close() { return new Promise((resolve) => this.io.close(() => resolve())); }
}

module.exports = { Realtime };
