// The page's picture worker: decodes the picture files the game sends it
// (their bytes, never a name) with zq-decoder.wasm and sends back the pixels
// in the renderer's upload format, with what a look over them found (so the
// game thread need not look at every pixel again). Messages in: {id, bytes:
// ArrayBuffer}. Out: {id, ok: true, width, height, pixels: ArrayBuffer,
// opaque, uniform, bands: Int32Array of first row and count pairs}, {id, ok: false,
// error}, or once {broken: reason} when the decoder itself cannot run.
'use strict';

var decoder = null;
var waiting = [];
var broken = false;

function fail(reason) {
  if (broken) return;
  broken = true;
  waiting = [];
  self.postMessage({ broken: String(reason) });
}

function decode(message) {
  var id = message.id;
  var m = decoder;
  var bytes = new Uint8Array(message.bytes);
  var src = m._malloc(Math.max(bytes.length, 1));
  if (!src) { self.postMessage({ id: id, ok: false, error: 'out of memory' }); return; }
  m.HEAPU8.set(bytes, src);
  var out = m._zq_decode(src, bytes.length);
  m._free(src);
  if (!out) {
    self.postMessage({ id: id, ok: false, error: m.UTF8ToString(m._zq_decode_error()) });
    return;
  }
  var width = m._zq_decode_width(), height = m._zq_decode_height();
  var pixels = m.HEAPU8.slice(out, out + width * height * 4).buffer;
  m._zq_decode_free(out);
  var bandsAt = m._zq_decode_bands() >> 2;
  var bands = m.HEAP32.slice(bandsAt, bandsAt + 2 * m._zq_decode_band_count());
  self.postMessage({ id: id, ok: true, width: width, height: height, pixels: pixels,
                     opaque: !!m._zq_decode_opaque(), uniform: !!m._zq_decode_uniform(), bands: bands },
                   [pixels, bands.buffer]);
}

self.onmessage = function (event) {
  var message = event.data;
  // Only the game's own messages: a job number and the file's bytes.
  if (!message || typeof message.id !== 'number' || !(message.bytes instanceof ArrayBuffer)) return;
  if (broken) return;
  if (!decoder) { waiting.push(message); return; }
  try {
    decode(message);
  } catch (e) {
    fail(e);
  }
};

try {
  importScripts('zq-decoder.js');
  ZqDecoder({ onAbort: fail }).then(function (m) {
    decoder = m;
    var queued = waiting;
    waiting = [];
    try {
      queued.forEach(decode);
    } catch (e) {
      fail(e);
    }
  }, fail);
} catch (e) {
  fail(e);
}
