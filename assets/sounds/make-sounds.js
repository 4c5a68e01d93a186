#!/usr/bin/env node
// Writes the interface sounds as 16-bit mono WAV files: short synthesised tones, no recordings.
// Run: node assets/sounds/make-sounds.js
'use strict';
const fs = require('fs');
const path = require('path');

const RATE = 22050;

// notes: [frequency Hz, start s, length s, volume 0..1, shape]
function render(notes) {
  const end = Math.max(...notes.map(([, s, l]) => s + l));
  const samples = new Float32Array(Math.ceil(end * RATE) + 1);
  for (const [f, start, len, vol, shape = 'sine'] of notes) {
    const s0 = Math.floor(start * RATE), n = Math.floor(len * RATE);
    for (let i = 0; i < n; i++) {
      const t = i / RATE;
      const env = Math.min(1, i / (0.004 * RATE)) * Math.exp(-4 * t / len);  // quick attack, decay
      const ph = 2 * Math.PI * f * t;
      const wave = shape === 'square' ? Math.sign(Math.sin(ph)) * 0.5 : Math.sin(ph) + 0.25 * Math.sin(2 * ph);
      samples[s0 + i] += wave * env * vol;
    }
  }
  return samples;
}

function wav(samples) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((v, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, v)) * 32000), i * 2));
  const h = Buffer.alloc(44);
  h.write('RIFF', 0); h.writeUInt32LE(36 + data.length, 4); h.write('WAVE', 8);
  h.write('fmt ', 12); h.writeUInt32LE(16, 16); h.writeUInt16LE(1, 20); h.writeUInt16LE(1, 22);
  h.writeUInt32LE(RATE, 24); h.writeUInt32LE(RATE * 2, 28); h.writeUInt16LE(2, 32); h.writeUInt16LE(16, 34);
  h.write('data', 36); h.writeUInt32LE(data.length, 40);
  return Buffer.concat([h, data]);
}

const sounds = {
  click: [[1400, 0, 0.05, 0.5]],
  tick: [[2000, 0, 0.03, 0.35, 'square']],
  player_turn: [[660, 0, 0.12, 0.45], [880, 0.1, 0.18, 0.45]],
  player_joined: [[523, 0, 0.12, 0.4], [659, 0.1, 0.12, 0.4], [784, 0.2, 0.25, 0.4]],
  win: [[523, 0, 0.15, 0.4], [659, 0.14, 0.15, 0.4], [784, 0.28, 0.15, 0.4], [1047, 0.42, 0.5, 0.45]],
  lost: [[494, 0, 0.25, 0.4], [440, 0.22, 0.25, 0.4], [349, 0.44, 0.55, 0.4]],
  hit: [[180, 0, 0.18, 0.6, 'square'], [120, 0.05, 0.2, 0.5]],
  coin_collect: [[1319, 0, 0.08, 0.4], [1760, 0.07, 0.2, 0.4]],
  player_left: [[440, 0, 0.2, 0.4], [330, 0.18, 0.3, 0.4]],
  gameover: [[392, 0, 0.3, 0.4], [330, 0.28, 0.3, 0.4], [262, 0.56, 0.6, 0.4]],
  // The match: a token's hop, a token home, a capture, the dice tumbling.
  step: [[880, 0, 0.06, 0.35], [1175, 0.02, 0.05, 0.2]],
  home: [[784, 0, 0.1, 0.4], [988, 0.08, 0.1, 0.4], [1319, 0.16, 0.3, 0.45]],
  die: [[220, 0, 0.12, 0.5, 'square'], [165, 0.08, 0.15, 0.45, 'square'], [110, 0.18, 0.3, 0.4]],
  dice_roll: [[300, 0, 0.04, 0.35, 'square'], [420, 0.07, 0.04, 0.3, 'square'], [260, 0.15, 0.04, 0.35, 'square'],
    [380, 0.24, 0.04, 0.3, 'square'], [320, 0.34, 0.05, 0.3, 'square'], [500, 0.46, 0.06, 0.25]],
};

const dir = __dirname;
for (const [name, notes] of Object.entries(sounds)) {
  fs.writeFileSync(path.join(dir, `${name}.wav`), wav(render(notes)));
}
console.log(`wrote ${Object.keys(sounds).length} sounds to ${dir}`);
