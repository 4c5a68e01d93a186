'use strict';
// node:test with a time limit on every top-level test, so one that hangs fails instead of
// stalling the run. Node 18 has no --test-timeout; the per-test option works on 18 and later.
const nodeTest = require('node:test');

const TIMEOUT_MS = 120000;

function test(name, options, fn) {
  if (typeof options === 'function') { fn = options; options = {}; }
  return nodeTest(name, { timeout: TIMEOUT_MS, ...options }, fn);
}

module.exports = test;
