'use strict';
// Settings: devserver/settings.json, then environment overrides, then explicit overrides.
const fs = require('fs');
const path = require('path');

const kSettingsFile = path.join(__dirname, '..', 'settings.json');

function isObject(v) { return v && typeof v === 'object' && !Array.isArray(v); }

function merge(base, extra) {
  const out = { ...base };
  for (const [k, v] of Object.entries(extra ?? {})) {
    out[k] = isObject(v) && isObject(base[k]) ? merge(base[k], v) : v;
  }
  return out;
}

// The first non-empty variable of each list wins.
function envOverrides(env) {
  const pick = (...names) => names.map((n) => env[n]).find((v) => v !== undefined && v !== '');
  const o = {};
  const id = pick('DEVSERVER_GATEWAY_CLIENT_ID', 'TABLORIX_GATEWAY_APP_ID');
  const secret = pick('DEVSERVER_GATEWAY_SECRET', 'TABLORIX_GATEWAY_SECRET');
  if (id || secret) o.gateway = { ...(id && { clientId: id }), ...(secret && { clientSecret: secret }) };
  const code = pick('DEVSERVER_FREE_PLAY_CODE', 'TABLORIX_FREE_PLAY_CODE');
  if (code) o.freePlayCode = code;
  const realMoney = pick('DEVSERVER_REAL_MONEY');
  if (realMoney) o.realMoney = realMoney;
  const json = pick('DEVSERVER_SETTINGS');
  return json ? merge(o, JSON.parse(json)) : o;
}

function loadSettings(overrides = {}, env = process.env) {
  const base = JSON.parse(fs.readFileSync(kSettingsFile, 'utf8'));
  return merge(merge(base, envOverrides(env)), overrides);
}

module.exports = { loadSettings, merge };
