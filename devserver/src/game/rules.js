'use strict';
// Pure two-player Ludo rules. A token's progress is 0 at home and 1..57 on its
// seat's path (progress p stands on path[p - 1]); 57 is the final home point.
const crypto = require('crypto');

const kPathLength = 57;
const kTrackSteps = 51;        // progress 1..51 lies on the shared track
const kTokens = 4;
const kLabels = ['r', 'y'];

function randomDice() {
  return () => crypto.randomInt(1, 7);
}

// A dice source that returns the given values in order, then repeats the last one.
function scriptedDice(values) {
  let i = 0;
  return () => values[Math.min(i++, values.length - 1)];
}

function createRules(board, { sixToLeave = false, killBonus = 20 } = {}) {
  const pathOf = (seat) => board.seats[seat].path;

  const newGame = () => ({
    tokens: [Array(kTokens).fill(0), Array(kTokens).fill(0)],
    scores: [0, 0],
  });

  const pointOf = (seat, p) => (p === 0 ? null : pathOf(seat)[p - 1]);
  const positionText = (seat, p) => (p === 0 ? '0' : pathOf(seat)[p - 1]);
  const isSafe = (point) => board.safeSet.has(point);
  const tokenLabel = (seat, index) => `${kLabels[seat]}-${index + 1}`;

  function parseTokenLabel(label) {
    const m = /^([ry])-([1-4])$/.exec(String(label ?? ''));
    if (!m) return null;
    return { seat: kLabels.indexOf(m[1]), index: Number(m[2]) - 1 };
  }

  function canMove(game, seat, index, dice) {
    const p = game.tokens[seat][index];
    if (p >= kPathLength) return false;
    if (p === 0 && sixToLeave && dice !== 6) return false;
    return p + dice <= kPathLength;
  }

  function legalMoves(game, seat, dice) {
    const out = [];
    for (let i = 0; i < kTokens; i++) if (canMove(game, seat, i, dice)) out.push(i);
    return out;
  }

  // Applies a legal move; returns the new game and what happened. Throws on an illegal one.
  function applyMove(game, seat, index, dice) {
    if (!canMove(game, seat, index, dice)) throw new Error('illegal move');
    const tokens = game.tokens.map((t) => t.slice());
    const scores = game.scores.slice();
    const from = tokens[seat][index];
    const to = from + dice;
    tokens[seat][index] = to;
    scores[seat] += dice;

    const captured = [];
    const landing = pointOf(seat, to);
    if (to <= kTrackSteps && !isSafe(landing)) {
      const opp = 1 - seat;
      tokens[opp].forEach((q, i) => {
        if (q > 0 && pointOf(opp, q) === landing) {
          captured.push({ seat: opp, index: i, from: q });
          tokens[opp][i] = 0;
          scores[opp] -= q;
          scores[seat] += killBonus;
        }
      });
    }
    const finished = to === kPathLength;
    return {
      game: { tokens, scores },
      from, to, captured, finished,
      extraTurn: dice === 6 || captured.length > 0 || finished,
    };
  }

  const allHome = (game, seat) => game.tokens[seat].every((p) => p === kPathLength);

  return {
    newGame, legalMoves, applyMove, allHome, canMove,
    pointOf, positionText, isSafe, tokenLabel, parseTokenLabel,
  };
}

module.exports = { createRules, randomDice, scriptedDice, kPathLength, kTrackSteps, kLabels };
