'use strict';
// A misbehaving backend for the client's tests (--long-lists N): every list the client reads
// answers N rows, whatever page it asks for, and the first row of each carries a 1 MB text.
const express = require('express');

const kHugeText = 'x'.repeat(1 << 20);

function rows(n, make) {
  const out = new Array(n);
  for (let i = 0; i < n; i++) out[i] = make(i, i === 0 ? kHugeText : null);
  return out;
}

// Built once: the answers are large and every request of a test run asks for the same.
function longListRoutes(n, auth) {
  const r = express.Router();
  const authed = auth.require();
  const once = (make) => {
    let body = null;
    return (req, res) => res.type('json').send(body ??= JSON.stringify(make()));
  };
  r.get('/api/transaction/:first/:count', authed, once(() => ({
    data: rows(n, (i, huge) => ({
      _id: `t${i}`, description: huge ?? `Ludo entry fee #${i}`, amount: i % 2 ? '+100000.55' : '-10', createdAt: '2023-01-15T10:20:30.123Z',
    })),
  })));
  r.get('/api/get-last-withdrawal', authed, once(() => ({
    data: rows(n, (i, huge) => ({
      _id: `w${i}`, transferMode: 'upi', amount: 99999999.99, createdAt: '2023-01-15T10:20:30.123Z',
      usersData: { name: huge ?? `Player ${i}`, profile_pic: '3' },
    })),
  })));
  r.get('/api/top-10', authed, once(() => ({
    data: rows(n, (i, huge) => ({
      _id: `u${i}`, name: huge ?? `Player ${i}`, profile_pic: '2', ludo_play: '9', ludo_winner: '5', winning: { today: { earning: 38 } },
    })),
  })));
  r.get('/api/offer', authed, once(() => ({
    data: rows(n, (i, huge) => ({ _id: i === 0 ? 'offer-1' : `offer_x${i}`, text: huge ?? `Offer ${i}` })),
  })));
  r.get('/league/league', once(() => ({
    response_data: rows(n, (i, huge) => ({ id: 1000 + i, participants: 2, amount: 10, name: huge ?? `League ${i}`, duration: 3 })),
  })));
  return r;
}

module.exports = { longListRoutes };
