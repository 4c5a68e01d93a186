'use strict';
// Real timers measured in seconds; matches take any object with the same methods and `now`.
const realTimers = {
  get now() { return performance.now() / 1000; },
  set(fn, seconds) {
    const h = setTimeout(fn, Math.max(0, seconds * 1000));
    h.unref?.();
    return h;
  },
  clear(h) { if (h) clearTimeout(h); },
};

module.exports = { realTimers };
