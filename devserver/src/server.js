'use strict';
// Builds the one origin of the four services and starts listening.
const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const express = require('express');
const { loadSettings } = require('./config');
const { Store } = require('./store');
const { Auth } = require('./auth');
const wallet = require('./wallet');
const { errorHandler, notFound } = require('./http');
const { accountRoutes } = require('./rest/account');
const { lobbyRoutes } = require('./rest/lobby');
const { walletRoutes } = require('./rest/wallet');
const { payoutRoutes } = require('./rest/payout');
const { mediaRoutes } = require('./rest/media');
const { gatewayRoutes } = require('./gateway');
const { leagueRoutes } = require('./league');
const { analyticsRoutes } = require('./analytics');
const { longListRoutes } = require('./longLists');
const { Realtime } = require('./realtime');
const { GameService } = require('./game/service');

const kDefaultStateDir = path.join(__dirname, '..', '.state');

// options: port, host, stateDir, botWait, phaseSeconds, graceSeconds, pingSeconds, otp, tlsCert, tlsKey,
// documented, settings (overrides), log, matchRecord (a file that gets each match's board after every
// move, for tests to compare with the clients'), and for tests diceFactory, timers, startSeconds.
async function startServer(options = {}) {
  const log = options.log ?? ((line) => console.log(line));
  const settings = loadSettings(options.settings);
  const store = new Store(options.stateDir ?? kDefaultStateDir);
  // documented: the backend and game server offer only what their documentation names.
  const ctx = { settings, store, log, wallet, otp: options.otp ?? null, documented: !!options.documented };
  if (ctx.documented) log('documented API only: no Idempotency-Key, no list of today\'s withdrawals, no kept results, no MATCH_STATE, no order named in a credit push, no board or roll in TURN, no table in the GPLS answer');
  ctx.auth = new Auth(store);

  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);
  app.use(express.urlencoded({ extended: false, limit: '32kb' }));
  app.use(express.json({ limit: '32kb' }));
  app.get('/health', (req, res) => res.json({ status: 'ok', online: ctx.realtime.onlineCount() }));
  if (options.longLists) app.use(longListRoutes(options.longLists, ctx.auth));
  app.use(accountRoutes(ctx));
  app.use(lobbyRoutes(ctx));
  app.use(walletRoutes(ctx));
  app.use(payoutRoutes(ctx));
  app.use(mediaRoutes(ctx));
  app.use('/gateway', gatewayRoutes(ctx));
  app.use('/league', leagueRoutes(ctx));
  app.use('/analytics', analyticsRoutes(ctx));
  app.use((req, res, next) => next(notFound(`No route for ${req.method} ${req.path}`)));
  app.use(errorHandler(log));

  const tls = options.tlsCert && options.tlsKey;
  const server = tls
    ? https.createServer({ cert: fs.readFileSync(options.tlsCert), key: fs.readFileSync(options.tlsKey) }, app)
    : http.createServer(app);

  ctx.game = new GameService(ctx, {
    phaseSeconds: options.phaseSeconds ?? 10,
    botWait: options.botWait ?? 10,
    graceSeconds: options.graceSeconds ?? settings.graceSeconds ?? 30,
    matchRecord: options.matchRecord,
    startSeconds: options.startSeconds,
    timers: options.timers,
    diceFactory: options.diceFactory,
    rules: settings.rules,
  });
  ctx.realtime = new Realtime(ctx, server, { pingSeconds: options.pingSeconds });

  const host = options.host ?? '127.0.0.1';
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, host, resolve);
  });
  const url = `${tls ? 'https' : 'http'}://${host}:${server.address().port}/`;
  ctx.baseUrl = () => url;

  let closing = null;
  const close = () => {
    closing ??= (async () => {
      ctx.game.close();
      store.flush();
      const done = ctx.realtime.close();
      server.closeAllConnections();
      await done;
    })();
    return closing;
  };
  return { url, ctx, server, close };
}

module.exports = { startServer };
