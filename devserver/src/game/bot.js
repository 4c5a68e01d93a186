'use strict';
// A bot opponent: it receives the events of its seat and answers through the match.
const { realTimers } = require('./timers');

const kBotNames = ['Aarav', 'Vivaan', 'Diya', 'Ishaan', 'Ananya', 'Kabir', 'Meera', 'Rohan'];

function botProfile(n) {
  const name = kBotNames[n % kBotNames.length];
  return { user_id: `bot-${n}`, name, isBot: true, profile_pic: String(n % 8) };
}

// Prefers a capture, then finishing a token, then the move that ends furthest along.
function chooseMove(rules, game, seat, dice, moves) {
  let best = moves[0];
  let bestValue = -Infinity;
  for (const i of moves) {
    const r = rules.applyMove(game, seat, i, dice);
    const value = r.captured.length * 1000 + (r.finished ? 500 : 0)
      + (rules.isSafe(rules.pointOf(seat, r.to)) ? 50 : 0) + r.to;
    if (value > bestValue) { bestValue = value; best = i; }
  }
  return best;
}

class Bot {
  constructor({ seat, thinkSeconds, timers = realTimers }) {
    this.seat = seat;
    this.thinkSeconds = thinkSeconds;
    this.timers = timers;
    this.match = null;
  }

  attach(match) { this.match = match; }

  handle(en, data) {
    const m = this.match;
    if (!m || m.ended || data?.turn !== String(this.seat)) return;
    if (en === 'DGTS') {
      this.timers.set(() => { if (!m.ended) m.roll(this.seat); }, this.thinkSeconds);
    } else if (en === 'GTS') {
      this.timers.set(() => {
        const moves = m.legalMoves();
        if (m.ended || moves.length === 0) return;
        const i = chooseMove(m.rules, m.game, this.seat, m.diceValue, moves);
        m.move(this.seat, m.rules.tokenLabel(this.seat, i));
      }, this.thinkSeconds);
    }
  }
}

module.exports = { Bot, botProfile, chooseMove };
