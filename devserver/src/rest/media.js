'use strict';
// Picture upload and the stored pictures; the small policy pages.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const express = require('express');
const multer = require('multer');
const { wrap, badRequest, notFound } = require('../http');

const kMaxPictureBytes = 2 * 1024 * 1024;
const kPictureName = /^image_[0-9a-f]{16}\.(png|jpg)$/;

function pictureKind(buf) {
  if (buf.length > 8 && buf.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) return 'png';
  if (buf.length > 3 && buf[0] === 0xff && buf[1] === 0xd8 && buf[2] === 0xff) return 'jpg';
  return null;
}

// A stored picture path as the profile holds it ("uploads/image_....png"), or null.
function isStoredPicture(store, value) {
  const m = /^uploads\/(.+)$/.exec(String(value));
  return !!m && kPictureName.test(m[1]) && fs.existsSync(path.join(store.uploadsDir, m[1]));
}

function mediaRoutes(ctx) {
  const { store } = ctx;
  const r = express.Router();
  const upload = multer({ storage: multer.memoryStorage(), limits: { fileSize: kMaxPictureBytes, files: 1 } });

  r.post('/image_upload', upload.single('profile_pic'), wrap((req, res) => {
    if (!req.file) throw badRequest('Missing file part: profile_pic');
    const kind = pictureKind(req.file.buffer);
    if (!kind) throw badRequest('The picture must be PNG or JPEG');
    const name = `image_${crypto.randomBytes(8).toString('hex')}.${kind}`;
    const tmp = path.join(store.uploadsDir, `.${name}.tmp`);
    fs.writeFileSync(tmp, req.file.buffer);
    fs.renameSync(tmp, path.join(store.uploadsDir, name));
    res.json({ msg: 'Uploaded', err: '0', filename: `uploads/${name}` });
  }));

  r.get('/uploads/:name', wrap((req, res) => {
    const { name } = req.params;
    if (!kPictureName.test(name)) throw notFound();
    const file = path.join(store.uploadsDir, name);
    if (!fs.existsSync(file)) throw notFound();
    res.type(name.endsWith('.png') ? 'image/png' : 'image/jpeg').sendFile(file);
  }));

  const page = (title, body) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>${title} - Tablorix Ludo</title></head>
<body style="font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em">
<h1>${title}</h1>${body}</body></html>`;
  const pages = {
    'privacy-policy': ['Privacy Policy', '<p>This development server stores only what the app sends it, on this machine.</p>'],
    terms: ['Terms and Conditions', '<p>Play is for testing. Players must be 18 or older; stakes and prizes are test money.</p>'],
    'responsible-gaming-policy': ['Responsible Gaming', '<p>Set yourself limits. Daily withdrawal limits apply. Take breaks.</p>'],
    contact: ['Contact Us', '<p>Write to the team that runs this development server.</p>'],
    shipping: ['Shipping and Delivery', '<p>Nothing physical is shipped; deposits and withdrawals are credited digitally.</p>'],
  };
  for (const [route, [title, body]] of Object.entries(pages)) {
    r.get(`/${route}`, (req, res) => res.type('html').send(page(title, body)));
  }
  return r;
}

module.exports = { mediaRoutes, isStoredPicture, pictureKind };
