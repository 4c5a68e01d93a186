'use strict';
// The league server stand-in: "leagueCheck", "league", "leagueJoin" (no authorisation).
const express = require('express');
const { wrap, field, badRequest } = require('./http');

function leagueRoutes(ctx) {
  const { store, settings } = ctx;
  const r = express.Router();
  const members = store.data.leagueMembers;

  const withCounts = () => settings.leagues.map((l) => ({
    ...l,
    participants: l.participants + Object.values(members).filter((id) => id === l.id).length,
  }));
  const userIdOf = (req) => {
    const id = field(req.body, 'userId', { max: 20 });
    if (!/^\d{10}$/.test(id)) throw badRequest('Invalid userId');
    return id;
  };

  r.post('/leagueCheck', wrap((req, res) => {
    const joined = members[userIdOf(req)];
    const league = withCounts().find((l) => l.id === joined);
    if (!league) return res.type('text').send('');
    res.json(league);
  }));

  r.get('/league', (req, res) => res.json({ response_data: withCounts() }));

  r.post('/leagueJoin', wrap((req, res) => {
    const userId = userIdOf(req);
    const leagueText = field(req.body, 'leagueId', { max: 10 });
    const league = settings.leagues.find((l) => String(l.id) === leagueText);
    if (!league) throw badRequest('Unknown league');
    if (members[userId] !== undefined) throw badRequest('Already in a league');
    members[userId] = league.id;
    store.save();
    res.json({ msg: 'Joined', league_id: league.id });
  }));

  return r;
}

module.exports = { leagueRoutes };
