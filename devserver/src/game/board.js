'use strict';
// The board geometry shared with the client (assets/board/board.json).
const path = require('path');

const kBoardFile = path.join(__dirname, '..', '..', '..', 'assets', 'board', 'board.json');

function loadBoard(file = kBoardFile) {
  const board = require(file);
  const safe = new Set(board.safePoints);
  for (const seat of Object.values(board.seats)) {
    for (const p of seat.homeStretch) safe.add(p.id);
  }
  return { ...board, safeSet: safe };
}

module.exports = { loadBoard, kBoardFile };
