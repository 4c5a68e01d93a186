'use strict';
// One two-player match: phases, timers, missed chances and the result.
const { realTimers } = require('./timers');

const kMaxSkips = 3;

class Match {
  // kind: "time" (both clock rule sets), "score" or "dice".
  constructor(o) {
    this.id = o.id;
    this.kind = o.kind;
    this.typeNumber = o.typeNumber;
    this.stake = o.stake ?? 0;
    this.prize = o.prize ?? 0;
    this.players = o.players;            // [{ user_id, name, isBot }, ...] by seat
    this.rules = o.rules;
    this.dice = o.dice;
    this.timers = o.timers ?? realTimers;
    this.phaseSeconds = o.phaseSeconds;
    this.startDelay = o.startDelay ?? 0;
    this.clockSeconds = o.clockSeconds ?? null;
    this.movesAllowed = o.movesAllowed ?? null;
    this.scoreTarget = o.scoreTarget ?? null;
    this.graceSeconds = o.graceSeconds ?? this.phaseSeconds * 2;
    this.afterMoveDelay = o.afterMoveDelay ?? 0;
    this.deliver = o.deliver;            // (seat, en, data)
    this.onEnd = o.onEnd ?? (() => {});
    this.onMove = o.onMove ?? (() => {});  // (match), after each accepted move
    this.log = o.log ?? (() => {});

    this.game = this.rules.newGame();
    this.skips = [0, 0];
    this.movesUsed = [0, 0];
    this.phase = 'created';
    this.turn = 0;
    this.diceValue = 0;
    this.phaseTimer = null;
    this.phaseEndsAt = null;
    this.clockTimer = null;
    this.clockEndsAt = null;
    this.graceTimers = [null, null];
    this.result = null;
  }

  broadcast(en, data) {
    for (const seat of [0, 1]) this.deliver(seat, en, data);
  }

  start() {
    this.phase = 'starting';
    this.phaseTimer = this.timers.set(() => this.beginPlay(), this.startDelay);
  }

  beginPlay() {
    if (this.clockSeconds != null && this.kind !== 'dice') {
      this.clockTimer = this.timers.set(() => this.onClockEnd(), this.clockSeconds);
      this.clockEndsAt = this.timers.now + this.clockSeconds;
    }
    this.openDice(0);
  }

  get ended() { return this.phase === 'ended'; }

  openDice(seat) {
    this.phase = 'dice';
    this.turn = seat;
    this.broadcast('DGTS', { turn: String(seat), timer: this.phaseSeconds });
    this.setPhaseTimer(() => this.missChance('DGTE'), this.phaseSeconds);
  }

  setPhaseTimer(fn, seconds) {
    this.timers.clear(this.phaseTimer);
    this.phaseTimer = this.timers.set(fn, seconds);
    this.phaseEndsAt = this.timers.now + seconds;
  }

  // Every token's point by seat, as TURN positions name them.
  board() {
    return this.players.map((p, seat) => ({
      seat: String(seat), user_id: p.user_id, tokens: this.game.tokens[seat].map((q) => this.rules.positionText(seat, q)),
    }));
  }

  // The state a re-joined player needs: the board, scores, missed chances, moves made, whose
  // phase is open and for how long yet, the roll of the turn and the match clock.
  snapshot() {
    const left = (at) => (at == null ? null : Math.max(0, Math.round((at - this.timers.now) * 1000) / 1000));
    const out = {
      user: this.players.map(({ isBot, ...u }) => u),
      board: this.board(),
      score: this.game.scores.slice(),
      skip: this.skips.slice(),
      turn_count: this.movesUsed.slice(),
      turn: String(this.turn),
      phase: this.phase,
      timer: left(this.phaseEndsAt) ?? 0,
      dice: this.diceValue,
    };
    if (this.clockEndsAt != null) out.time_left = Math.floor(left(this.clockEndsAt));
    return out;
  }

  missChance(en) {
    const seat = this.turn;
    this.skips[seat] += 1;
    this.broadcast(en, { turn: String(seat), skip: this.skips[seat] });
    if (this.skips[seat] >= kMaxSkips) return this.finish('skip', 1 - seat);
    this.nextTurn(seat, false);
  }

  // Chooses who rolls next; in "dice" games a seat without moves left is passed over.
  nextTurn(seat, again) {
    let next = again ? seat : 1 - seat;
    if (this.movesAllowed != null) {
      const left = (s) => this.movesUsed[s] < this.movesAllowed;
      if (!left(0) && !left(1)) return this.finish('dice', this.leader());
      if (!left(next)) next = 1 - next;
    }
    this.openDice(next);
  }

  // Returns an error text, or null when the roll was taken.
  roll(seat) {
    if (this.phase !== 'dice' || seat !== this.turn) return 'Not your dice turn';
    this.timers.clear(this.phaseTimer);
    const value = this.dice();
    this.diceValue = value;
    this.broadcast('ROLL_DICE', { dice: value, turn: String(seat) });
    const moves = this.rules.legalMoves(this.game, seat, value);
    if (moves.length === 0) {
      this.phase = 'pause';
      this.setPhaseTimer(() => this.nextTurn(seat, false), this.afterMoveDelay);
      return null;
    }
    this.phase = 'move';
    this.broadcast('GTS', { turn: String(seat), timer: this.phaseSeconds });
    this.setPhaseTimer(() => this.missChance('GTE'), this.phaseSeconds);
    return null;
  }

  legalMoves() {
    return this.phase === 'move' ? this.rules.legalMoves(this.game, this.turn, this.diceValue) : [];
  }

  // TURN request; returns an error text or null.
  move(seat, tokenLabel) {
    if (this.phase !== 'move' || seat !== this.turn) return this.refuse(seat, tokenLabel, 'Not your turn');
    const token = this.rules.parseTokenLabel(tokenLabel);
    if (!token || token.seat !== seat) return this.refuse(seat, tokenLabel, 'Not your token');
    if (!this.rules.canMove(this.game, seat, token.index, this.diceValue)) {
      return this.refuse(seat, tokenLabel, 'Invalid move');
    }
    this.timers.clear(this.phaseTimer);
    const r = this.rules.applyMove(this.game, seat, token.index, this.diceValue);
    this.game = r.game;
    this.movesUsed[seat] += 1;
    this.broadcast('TURN', {
      msg: 'Turn Success!',
      data: {
        currentToken: tokenLabel,
        turn: String(seat),
        turn_count: this.movesUsed[seat],
        kill: r.captured.length > 0 ? 1 : 0,
        killed: r.captured.map((c) => this.rules.tokenLabel(c.seat, c.index)),
        score: this.game.scores[seat],
        opponentScore: this.game.scores[1 - seat],
        dice: this.diceValue,
        position: this.rules.positionText(seat, r.from),
        newPosition: this.rules.positionText(seat, r.to),
        board: this.board(),
      },
    });
    this.onMove(this);
    if (this.rules.allHome(this.game, seat)) return this.finish('score', seat);
    if (this.scoreTarget != null && this.game.scores[seat] >= this.scoreTarget) return this.finish('score', seat);
    this.phase = 'pause';
    this.setPhaseTimer(() => this.nextTurn(seat, r.extraTurn), this.afterMoveDelay);
    return null;
  }

  refuse(seat, tokenLabel, msg) {
    this.deliver(seat, 'TURN', {
      msg,
      data: {
        currentToken: String(tokenLabel ?? ''),
        turn: String(seat),
        turn_count: this.movesUsed[seat],
        kill: 0,
        score: this.game.scores[seat],
        opponentScore: this.game.scores[1 - seat],
      },
    });
    return msg;
  }

  onClockEnd() {
    this.clockTimer = null;
    if (!this.ended) this.finish('timeout', this.leader());
  }

  // Higher score leads; ties go to fewer missed chances, then to seat 1 (who rolled second).
  leader() {
    const [a, b] = this.game.scores;
    if (a !== b) return a > b ? 0 : 1;
    if (this.skips[0] !== this.skips[1]) return this.skips[0] < this.skips[1] ? 0 : 1;
    return 1;
  }

  leave(seat) {
    if (this.ended) return;
    this.finish('left', 1 - seat);
  }

  disconnected(seat) {
    if (this.ended || this.graceTimers[seat]) return;
    this.graceTimers[seat] = this.timers.set(() => {
      this.graceTimers[seat] = null;
      if (!this.ended) this.finish('disconnect', 1 - seat);
    }, this.graceSeconds);
  }

  reconnected(seat) {
    this.timers.clear(this.graceTimers[seat]);
    this.graceTimers[seat] = null;
  }

  // Stops the match without a result (server shutdown).
  abort() {
    this.phase = 'ended';
    this.timers.clear(this.phaseTimer);
    this.timers.clear(this.clockTimer);
    for (const h of this.graceTimers) this.timers.clear(h);
  }

  finish(reason, winner) {
    if (this.ended) return;
    this.phase = 'ended';
    this.timers.clear(this.phaseTimer);
    this.timers.clear(this.clockTimer);
    for (const h of this.graceTimers) this.timers.clear(h);
    const users = this.players.map((p, seat) => ({
      user_id: p.user_id, name: p.name, total: this.game.scores[seat],
    }));
    this.result = { reason, winner, winnerId: this.players[winner].user_id, users };
    this.log(`match ${this.id} ended: ${reason}, winner seat ${winner}`);
    this.winnerData = {
      data: {
        resion: reason,
        gameData: { winnerId: this.result.winnerId, user: users, prize: this.prize, stake: this.stake },
      },
    };
    this.broadcast('WINNER', this.winnerData);
    this.onEnd(this.result, this);
  }
}

module.exports = { Match, kMaxSkips };
