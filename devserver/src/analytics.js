'use strict';
// The analytics collector: event batches in the measurement-protocol form, kept in memory
// (newest last, bounded) so that tests can read what a client sent.
const express = require('express');
const { wrap, badRequest } = require('./http');

const kKept = 10000;
const kBatch = 100;

function analyticsRoutes(ctx) {
  const r = express.Router();
  const kept = [];
  ctx.analyticsEvents = kept;

  r.post('/collect', wrap((req, res) => {
    const b = req.body ?? {};
    if (typeof b.client_id !== 'string' || !b.client_id) throw badRequest('client_id is required');
    if (!Array.isArray(b.events) || b.events.length === 0 || b.events.length > kBatch) {
      throw badRequest(`events must be a list of 1 to ${kBatch} events`);
    }
    for (const e of b.events) {
      if (!e || typeof e.name !== 'string' || !e.name) throw badRequest('every event needs a name');
      if (e.params !== undefined && (typeof e.params !== 'object' || e.params === null || Array.isArray(e.params))) {
        throw badRequest('params must be an object');
      }
    }
    const at = new Date().toISOString();
    for (const e of b.events) kept.push({ client_id: b.client_id, name: e.name, params: e.params ?? {}, received_at: at });
    if (kept.length > kKept) kept.splice(0, kept.length - kKept);
    res.status(204).end();
  }));

  // GET analytics/events[?client_id=ID] -> {"events":[{client_id,name,params,received_at}]}
  r.get('/events', (req, res) => {
    const id = req.query.client_id;
    res.json({ events: typeof id === 'string' ? kept.filter((e) => e.client_id === id) : kept });
  });

  return r;
}

module.exports = { analyticsRoutes };
