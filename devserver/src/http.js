'use strict';
// Request helpers: handler wrapping, input errors, field readers.

class HttpError extends Error {
  constructor(status, message, extra = {}) {
    super(message);
    this.status = status;
    this.extra = extra;
  }
}

const badRequest = (msg) => new HttpError(400, msg, { err: '1' });
const notFound = (msg = 'Not found') => new HttpError(404, msg, { err: '1' });

// Runs a handler (sync or async) and turns any throw into a JSON error answer.
function wrap(fn) {
  return (req, res, next) => {
    Promise.resolve()
      .then(() => fn(req, res, next))
      .catch(next);
  };
}

function errorHandler(log) {
  // eslint-disable-next-line no-unused-vars
  return (err, req, res, next) => {
    if (err.type === 'entity.parse.failed') err = badRequest('Malformed request body');
    if (err.name === 'MulterError') err = badRequest(err.message);
    const status = err.status ?? 500;
    if (status >= 500) log(`error on ${req.method} ${req.path}: ${err.stack ?? err}`);
    if (res.headersSent) return;
    res.status(status).json({ msg: status >= 500 ? 'Internal error' : err.message, err: '1', ...err.extra });
  };
}

// A required text field of the form or JSON body, trimmed; throws 400 when missing.
function field(body, name, { optional = false, max = 200 } = {}) {
  const v = body?.[name];
  if (v === undefined || v === null || v === '') {
    if (optional) return '';
    throw badRequest(`Missing field: ${name}`);
  }
  if (typeof v !== 'string' && typeof v !== 'number') throw badRequest(`Invalid field: ${name}`);
  const s = String(v);
  if (s.length > max) throw badRequest(`Field too long: ${name}`);
  return s;
}

// A positive decimal amount of rupees with at most two decimals.
function parseAmount(text, name = 'amount') {
  const s = String(text ?? '');
  if (!/^\d{1,9}(\.\d{1,2})?$/.test(s)) throw badRequest(`Invalid ${name}`);
  const n = Number(s);
  if (!(n > 0)) throw badRequest(`Invalid ${name}`);
  return n;
}

const round2 = (x) => Math.round(x * 100) / 100;

module.exports = { HttpError, badRequest, notFound, wrap, errorHandler, field, parseAmount, round2 };
