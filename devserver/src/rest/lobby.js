'use strict';
// Lobby data: game-play settings, stake table, winning-balance rule, top players, real-money switch.
const express = require('express');
const { prizeOf } = require('../wallet');
const { today } = require('../users');

function lobbyRoutes(ctx) {
  const { store, auth, settings } = ctx;
  const r = express.Router();
  const authed = auth.require();

  r.get('/api/game-play-setting-time', authed, (req, res) => {
    const g = settings.game;
    res.json({
      data: {
        ludo_classic_time: g.ludo_classic_time,
        superfast_time: g.superfast_time,
        ludo_dice: g.ludo_dice,
        free_style_message: g.free_style_message,
        ludo_classic_message: g.ludo_classic_message,
        superfast_message: g.superfast_message,
        turbo_message: g.turbo_message,
      },
    });
  });

  r.get('/api/ludo-table', authed, (req, res) => {
    const stakes = [...new Set(settings.stakes)].sort((a, b) => a - b);
    res.json({
      data: stakes.map((amount) => ({
        _id: `table-${amount}`,
        title: amount === 0 ? 'Free Table' : `₹${amount} Table`,
        amount,
        reward: prizeOf(amount, settings.commissionPercent),
        bonus: amount === 0 ? 0 : settings.stakeBonusPercent,
        online_player: ctx.game.playersAtStake(amount),
      })),
    });
  });

  r.get('/api/game-play-amount-logic', authed, (req, res) => {
    res.json({ data: { game_play_amount: settings.useWinning, msg: settings.useWinningMessage } });
  });

  r.get('/api/top-10', authed, (req, res) => {
    const users = Object.values(store.data.users)
      .map((u) => ({ u, earning: today(u).earning }))
      .sort((a, b) => b.earning - a.earning || b.u.stats.ludo_winner - a.u.stats.ludo_winner)
      .slice(0, 10);
    res.json({
      data: users.map(({ u, earning }) => ({
        _id: u._id,
        name: u.name || `Player ${u.mobile.slice(-4)}`,
        profile_pic: u.profile_pic,
        ludo_play: String(u.stats.ludo_play),
        ludo_winner: String(u.stats.ludo_winner),
        winning: { today: { earning } },
      })),
    });
  });

  r.get('/api/add-cash-button-display', authed, (req, res) => {
    res.json({ data: { add_cash_button_display: settings.realMoney } });
  });

  return r;
}

module.exports = { lobbyRoutes };
