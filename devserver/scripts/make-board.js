'use strict';
// Writes assets/board/board.json: the 15x15 board both the client and the devserver read.
const fs = require('fs');
const path = require('path');

const kGrid = 15;
const kCell = 0.6;

// World coordinates: x to the right, y up, the board's centre at (0, 0).
const world = ([col, row]) => ({
  x: +((col - 7) * kCell).toFixed(4),
  y: +((7 - row) * kCell).toFixed(4),
});

// The shared track, clockwise from seat "0"'s start square; point names "1".."52".
function trackCells() {
  const cells = [];
  const run = (fromCol, fromRow, dCol, dRow, n) => {
    for (let i = 0; i < n; i++) cells.push([fromCol + dCol * i, fromRow + dRow * i]);
  };
  run(1, 6, 1, 0, 5);    // left arm, upper row, towards the centre
  run(6, 5, 0, -1, 6);   // top arm, left column, upwards
  run(7, 0, 0, 0, 1);    // top tip
  run(8, 0, 0, 1, 6);    // top arm, right column, downwards
  run(9, 6, 1, 0, 6);    // right arm, upper row, outwards
  run(14, 7, 0, 0, 1);   // right tip
  run(14, 8, -1, 0, 6);  // right arm, lower row, inwards
  run(8, 9, 0, 1, 6);    // bottom arm, right column, downwards
  run(7, 14, 0, 0, 1);   // bottom tip
  run(6, 14, 0, -1, 6);  // bottom arm, left column, upwards
  run(5, 8, -1, 0, 6);   // left arm, lower row, outwards
  run(0, 7, 0, 0, 1);    // left tip
  run(0, 6, 0, 0, 1);    // left arm corner
  return cells;
}

const track = trackCells().map((cell, i) => ({ name: String(i + 1), cell, ...world(cell) }));
const kStarts = { 0: 1, 1: 27 };
const safe = [1, 9, 14, 22, 27, 35, 40, 48].map(String);
for (const p of track) p.safe = safe.includes(p.name);

function seat(seatNo, label, stretchCells, finalCell, homeCells) {
  const start = kStarts[seatNo];
  const trackNames = [];
  for (let i = 0; i < 51; i++) trackNames.push(String(((start - 1 + i) % 52) + 1));
  const homeStretch = [...stretchCells, finalCell].map((cell, i) => ({
    id: `${label}-s-${i + 1}`, name: `Safe ${i + 1}`, cell, ...world(cell),
  }));
  return {
    label,
    start: String(start),
    homeSpots: homeCells.map((cell, i) => ({ name: `${label}-home-${i + 1}`, cell, ...world(cell) })),
    homeStretch,
    finalPoint: homeStretch[homeStretch.length - 1].id,
    path: [...trackNames, ...homeStretch.map((p) => p.id)],
  };
}

const board = {
  gridSize: kGrid,
  cellSize: kCell,
  coordinates: 'world units; x right, y up, board centre at 0,0; cell = [column, row] with row 0 at the top',
  positions: 'a TURN "position" is the id of the point a token stands on (a track name or a home-stretch id such as r-s-3); "0" means the token is at home',
  track,
  safePoints: safe,
  seats: {
    0: seat(0, 'r', [[1, 7], [2, 7], [3, 7], [4, 7], [5, 7]], [6.3, 7],
      [[1.5, 1.5], [3.5, 1.5], [1.5, 3.5], [3.5, 3.5]]),
    1: seat(1, 'y', [[13, 7], [12, 7], [11, 7], [10, 7], [9, 7]], [7.7, 7],
      [[10.5, 10.5], [12.5, 10.5], [10.5, 12.5], [12.5, 12.5]]),
  },
};

const out = path.join(__dirname, '..', '..', 'assets', 'board', 'board.json');
// One point per line keeps the file readable.
const text = JSON.stringify(board, null, 1)
  .replace(/\[\s+([-\d.,\s]+?)\s+\]/g, (m, inner) => `[${inner.split(/,\s*/).join(', ')}]`)
  .replace(/\{\n\s+("(?:name|id)"[^{}]*?)\n\s*\}/g, (m, inner) => `{ ${inner.replace(/\n\s*/g, ' ')} }`);
fs.writeFileSync(out, text + '\n');
console.log(`wrote ${out}`);
