'use strict';
// Seating (GPLS / GPL), matchmaking with bots, stakes and prizes, and routing of match events.
const fs = require('fs');
const { Match } = require('./match');
const { Bot, botProfile } = require('./bot');
const { createRules, randomDice } = require('./rules');
const { loadBoard } = require('./board');
const { realTimers } = require('./timers');
const { seatUser, today } = require('../users');
const { stakeSplit, applyParts, addTransaction, prizeOf, balances } = require('../wallet');
const { round2 } = require('../http');
const { documentedOnly } = require('./documented');

// How long a result that a player missed while away is kept for the re-join.
const kResultKeepSeconds = 24 * 60 * 60;

class GameService {
  constructor(ctx, o) {
    this.ctx = ctx;
    this.phaseSeconds = o.phaseSeconds;
    this.botWait = o.botWait;
    this.graceSeconds = o.graceSeconds;
    this.matchRecord = o.matchRecord;
    this.startSeconds = o.startSeconds ?? Math.min(9, this.phaseSeconds * 0.9);
    this.afterMoveDelay = Math.min(1.5, this.phaseSeconds * 0.1);
    this.botThink = Math.min(1.5, this.phaseSeconds * 0.2);
    this.timers = o.timers ?? realTimers;
    this.diceFactory = o.diceFactory ?? randomDice;
    this.rules = createRules(loadBoard(), o.rules);
    this.waiting = new Map();   // match key -> userId
    this.entries = new Map();   // userId -> { key, amount, parts, match?, seat?, botTimer? }
    this.matches = new Set();
    this.recentResults = new Map();  // userId -> { data, timer }: a result a dropped player missed
    this.botCount = 0;
  }

  get settings() { return this.ctx.settings; }
  send(userId, en, data) { this.ctx.realtime.toUser(userId, en, this.ctx.documented ? documentedOnly(en, data) : data); }

  playersAtStake(amount) {
    let n = 0;
    for (const e of this.entries.values()) if (e.amount === amount) n += 1;
    return n;
  }

  handle(userId, en, data) {
    switch (en) {
      case 'GPLS': return this.onGpls(userId);
      case 'GPL': return this.onGpl(userId, data ?? {});
      case 'ROLL_DICE': return this.inMatch(userId, (m, seat) => m.roll(seat));
      case 'TURN': return this.inMatch(userId, (m, seat) => this.onTurn(m, seat, data ?? {}));
      case 'LEFT_TABLE': return this.onLeft(userId, data ?? {});
      default: return null;
    }
  }

  // Extension (off with --documented): the answer names the user's table ("none", "waiting" or
  // "match"), and a match under way follows as MATCH_STATE, so that a client can tell before it
  // gives up a search whether a match began.
  onGpls(userId) {
    const g = this.settings.game;
    const data = { ludo_dice: g.ludo_dice, ludo_classic_time: g.ludo_classic_time, superfast_time: g.superfast_time, score_target: g.score_target };
    const e = this.entries.get(userId);
    const playing = e?.match && !e.match.ended;
    if (!this.ctx.documented) data.table = playing ? 'match' : e ? 'waiting' : 'none';
    this.send(userId, 'GPLS', { data });
    if (playing && !this.ctx.documented) this.send(userId, 'MATCH_STATE', this.matchState(e));
  }

  // Reads a GPL request into a match request, or returns an error text.
  parseGpl(data) {
    const g = this.settings.game;
    const amountText = String(data.amount ?? '');
    if (!/^\d{1,7}$/.test(amountText)) return { error: 'Invalid amount' };
    const amount = Number(amountText);
    if (!this.settings.stakes.includes(amount)) return { error: 'No table with this amount' };
    const n = Number(data.type_number);
    const kinds = {
      time: { ok: n === g.ludo_classic_time || n === g.superfast_time, clockSeconds: n },
      score: { ok: n === g.score_target, clockSeconds: g.superfast_time, scoreTarget: n },
      dice: { ok: n === g.ludo_dice, movesAllowed: n },
    };
    const kind = kinds[data.type];
    if (!kind) return { error: 'Invalid type' };
    if (!kind.ok) return { error: 'Invalid type_number' };
    return { kind: data.type, amount, typeNumber: n, key: `${data.type}:${n}:${amount}`, ...kind };
  }

  onGpl(userId, data) {
    const refuse = (msg) => {
      this.ctx.log(`GPL refused for ${userId}: ${msg}`);
      this.send(userId, 'GPL', { err: '1', msg });
    };
    if (this.entries.has(userId)) {
      refuse('Already seated');
      // A client that lost track of its match (a restart) is led back into it.
      const e = this.entries.get(userId);
      if (e.match && !e.match.ended && !this.ctx.documented) this.send(userId, 'MATCH_STATE', this.matchState(e));
      return null;
    }
    const req = this.parseGpl(data);
    if (req.error) return refuse(req.error);
    const user = this.ctx.store.data.users[userId];
    const parts = stakeSplit(user.wallet, req.amount, {
      bonusPercent: this.settings.stakeBonusPercent, useWinning: this.settings.useWinning === '1',
    });
    if (!parts) return refuse('Insufficient balance');
    applyParts(user.wallet, parts, -1);
    if (req.amount > 0) addTransaction(this.ctx.store, userId, 'Ludo entry fee', -req.amount);
    this.ctx.store.save();

    const entry = { ...req, parts };
    this.entries.set(userId, entry);
    const partner = this.waiting.get(req.key);
    if (partner && partner !== userId) {
      this.waiting.delete(req.key);
      return this.startMatch(req, [partner, userId]);
    }
    this.waiting.set(req.key, userId);
    this.send(userId, 'GPL', this.gplAnswer(req, '1', [seatUser(user)]));
    entry.botTimer = this.timers.set(() => this.startBotMatch(userId), this.botWait);
    return null;
  }

  gplAnswer(req, seat, users) {
    return {
      seat, type: req.kind, type_number: req.typeNumber, amount: String(req.amount),
      prize: prizeOf(req.amount, this.settings.commissionPercent), user: users,
      board: users.map((u, i) => ({ seat: String(i), user_id: u.user_id, tokens: ['0', '0', '0', '0'] })),
    };
  }

  startBotMatch(userId) {
    const entry = this.entries.get(userId);
    if (!entry || entry.match || this.waiting.get(entry.key) !== userId) return;
    this.waiting.delete(entry.key);
    this.startMatch(entry, [userId, botProfile(this.botCount++)]);
  }

  // players: user ids of humans, or bot profiles, in seat order.
  startMatch(req, players) {
    const store = this.ctx.store;
    const seats = players.map((p) => (typeof p === 'string' ? seatUser(store.data.users[p]) : p));
    const bots = new Map();
    players.forEach((p, seat) => {
      if (typeof p !== 'string') bots.set(seat, new Bot({ seat, thinkSeconds: this.botThink, timers: this.timers }));
    });
    const match = new Match({
      id: store.nextId('m'),
      kind: req.kind === 'time' ? 'time' : req.kind,
      typeNumber: req.typeNumber,
      stake: req.amount,
      prize: prizeOf(req.amount, this.settings.commissionPercent),
      players: seats,
      rules: this.rules,
      dice: this.diceFactory(),
      timers: this.timers,
      phaseSeconds: this.phaseSeconds,
      graceSeconds: this.graceSeconds,
      startDelay: this.startSeconds,
      clockSeconds: req.clockSeconds,
      movesAllowed: req.movesAllowed,
      scoreTarget: req.scoreTarget,
      afterMoveDelay: this.afterMoveDelay,
      log: this.ctx.log,
      deliver: (seat, en, data) => {
        const bot = bots.get(seat);
        if (bot) bot.handle(en, data);
        else this.send(seats[seat].user_id, en, data);
      },
      onEnd: (result, m) => this.settle(result, m, players),
      onMove: (m) => this.record(m),
    });
    for (const bot of bots.values()) bot.attach(match);
    players.forEach((p, seat) => {
      if (typeof p !== 'string') return;
      const e = this.entries.get(p);
      this.timers.clear(e.botTimer);
      Object.assign(e, { match, seat });
    });
    this.matches.add(match);
    this.ctx.log(`match ${match.id} (${req.key}) seats ${seats.map((s) => s.user_id).join(' vs ')}`);
    const answer = this.gplAnswer(req, '2', seats);
    players.forEach((p) => { if (typeof p === 'string') this.send(p, 'GPL', answer); });
    match.start();
  }

  settle(result, match, players) {
    const store = this.ctx.store;
    players.forEach((p, seat) => {
      if (typeof p !== 'string') return;
      this.entries.delete(p);
      // A player whose connection has gone silent gets the result again on coming back.
      if (!this.ctx.realtime.isLive(p)) this.keepResult(p, match.winnerData);
      const user = store.data.users[p];
      user.stats.ludo_play += 1;
      if (seat !== result.winner) return;
      user.stats.ludo_winner += 1;
      if (match.prize > 0) {
        user.wallet.winning = round2(user.wallet.winning + match.prize);
        today(user).earning += match.prize;
        addTransaction(store, p, 'Ludo win', match.prize);
      }
    });
    this.matches.delete(match);
    store.save();
  }

  // One JSON line a move: the match, its players and the board after the move.
  record(match) {
    if (!this.matchRecord) return;
    const line = { match: match.id, users: match.players.map((p) => p.user_id), board: match.board() };
    fs.appendFileSync(this.matchRecord, `${JSON.stringify(line)}\n`);
  }

  inMatch(userId, fn) {
    const e = this.entries.get(userId);
    if (!e?.match) return null;
    const err = fn(e.match, e.seat);
    if (err) this.ctx.log(`match ${e.match.id}: seat ${e.seat} refused: ${err}`);
    return err;
  }

  onTurn(match, seat, data) {
    const token = this.rules.parseTokenLabel(data.token);
    if (token && token.seat === seat && data.position !== undefined) {
      const at = this.rules.positionText(seat, match.game.tokens[seat][token.index]);
      if (String(data.position) !== at) this.ctx.log(`match ${match.id}: ${data.token} reported at ${data.position}, stands on ${at}`);
    }
    return match.move(seat, data.token);
  }

  // Leaves the queue with the stake refunded.
  unseat(userId, { evenInMatch = false } = {}) {
    const e = this.entries.get(userId);
    if (!e || (e.match && !evenInMatch)) return false;
    this.timers.clear(e.botTimer);
    if (this.waiting.get(e.key) === userId) this.waiting.delete(e.key);
    this.entries.delete(userId);
    const user = this.ctx.store.data.users[userId];
    applyParts(user.wallet, e.parts, +1);
    if (e.amount > 0) addTransaction(this.ctx.store, userId, 'Ludo entry fee refund', e.amount);
    this.ctx.store.save();
    return true;
  }

  // Extension (off with --documented): "only_search" leaves a table only while no match began
  // there; a match that did is reported instead of forfeited.
  onLeft(userId, data) {
    const e = this.entries.get(userId);
    if (e?.match && data.only_search === true && !this.ctx.documented) {
      if (!e.match.ended) this.send(userId, 'MATCH_STATE', this.matchState(e));
      this.send(userId, 'LEFT_TABLE', { err: '1', msg: 'Match under way' });
      return null;
    }
    if (e?.match) e.match.leave(e.seat);
    else this.unseat(userId);
    this.send(userId, 'LEFT_TABLE', { msg: 'Left the table', wallet: balances(this.ctx.store.data.users[userId]) });
    return null;
  }

  // The user's last bound connection has closed / a connection was bound again.
  userGone(userId) {
    const e = this.entries.get(userId);
    if (e?.match) e.match.disconnected(e.seat);
    else this.unseat(userId);
  }

  // Kept for a day, so that a player who was away at the end sees it on coming back.
  keepResult(userId, data) {
    if (this.ctx.documented) return;
    const old = this.recentResults.get(userId);
    if (old) this.timers.clear(old.timer);
    const timer = this.timers.set(() => this.recentResults.delete(userId), kResultKeepSeconds);
    this.recentResults.set(userId, { data, timer });
  }

  // A re-joined player gets the match's state, or the result it missed while away: extensions,
  // off with --documented.
  userBack(userId) {
    const e = this.entries.get(userId);
    const missed = !this.ctx.documented && this.recentResults.get(userId);
    if (!e?.match && missed) {
      this.timers.clear(missed.timer);
      this.recentResults.delete(userId);
      return this.send(userId, 'WINNER', missed.data);
    }
    if (!e?.match || e.match.ended) return;
    e.match.reconnected(e.seat);
    if (!this.ctx.documented) this.send(userId, 'MATCH_STATE', this.matchState(e));
  }

  matchState(e) {
    return { type: e.kind, type_number: e.typeNumber, amount: String(e.amount), ...e.match.snapshot() };
  }

  // Shutdown: unfinished matches are called off and every stake is refunded.
  close() {
    for (const { timer } of this.recentResults.values()) this.timers.clear(timer);
    this.recentResults.clear();
    for (const m of this.matches) m.abort();
    this.matches.clear();
    for (const userId of [...this.entries.keys()]) this.unseat(userId, { evenInMatch: true });
  }
}

module.exports = { GameService };
