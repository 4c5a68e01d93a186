'use strict';
// With --documented an event carries only the fields its documentation names: the board, the
// roll and the points a TURN adds here (and the prize and stake of a WINNER) are extensions a
// client may use only when they come.
const kTurnFields = ['currentToken', 'turn_count', 'kill', 'turn', 'score', 'opponentScore'];
const kWinnerGameFields = ['winnerId', 'user'];

function pick(object, keys) {
  return Object.fromEntries(keys.filter((k) => k in object).map((k) => [k, object[k]]));
}

function documentedOnly(en, data) {
  if (en === 'TURN' && data?.data) return { ...data, data: pick(data.data, kTurnFields) };
  if (en === 'WINNER' && data?.data?.gameData) return { ...data, data: { ...data.data, gameData: pick(data.data.gameData, kWinnerGameFields) } };
  return data;
}

module.exports = { documentedOnly };
