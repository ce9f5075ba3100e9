// Built into zipquarry.js ahead of the program: Module.zqSounds, the
// browser's own audio decoder for the game's effects (web/WebSounds.cpp).
// SDL_mixer would decode an mp3 on the game thread, 10-60 ms of a frame at
// a phone's speed; decodeAudioData decodes and resamples on the browser's
// own threads. Its result is laid out in the mixer's format (interleaved,
// at its rate) as soon as it comes, between frames, so the game's frame
// only copies it in. A browser without it, or a file it cannot decode,
// leaves the effect to the mixer, as before.
(function () {
  var contexts = {};   // "rate/channels" -> an OfflineAudioContext used only to decode
  var done = [];       // finished decodes, oldest first: {id, samples} or {id, error}
  var counts = { started: 0, decoded: 0, failed: 0 };

  function contextFor(rate, channels) {
    var key = rate + '/' + channels;
    if (!(key in contexts)) {
      var Kind = typeof OfflineAudioContext !== 'undefined' ? OfflineAudioContext
        : typeof webkitOfflineAudioContext !== 'undefined' ? webkitOfflineAudioContext : null;
      try {
        contexts[key] = Kind ? new Kind(channels, 1, rate) : null;
      } catch (e) {
        contexts[key] = null;  // a rate the browser refuses: the mixer decodes
      }
    }
    return contexts[key];
  }

  // Interleaved samples for `channels` output channels: a mono file fills
  // every channel, a file with more channels than the mixer gives its first ones.
  function layOut(buffer, channels, floatSamples) {
    var frames = buffer.length;
    var out = floatSamples ? new Float32Array(frames * channels) : new Int16Array(frames * channels);
    for (var c = 0; c < channels; c++) {
      var source = buffer.getChannelData(Math.min(c, buffer.numberOfChannels - 1));
      if (floatSamples) {
        for (var i = 0, j = c; i < frames; i++, j += channels) out[j] = source[i];
      } else {
        for (var k = 0, m = c; k < frames; k++, m += channels) {
          var v = source[k];
          out[m] = v >= 1 ? 32767 : v <= -1 ? -32768 : Math.round(v * 32767);
        }
      }
    }
    return out;
  }

  Module['zqSounds'] = {
    // 1: the browser decodes it; 0: refused (the mixer decodes it).
    start: function (id, path, rate, channels, floatSamples) {
      var context = contextFor(rate, channels);
      if (!context || typeof context.decodeAudioData !== 'function') return 0;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return 0;  // the mixer meets the same missing file and says so
      }
      var settled = false;
      var ok = function (buffer) {
        if (settled) return;
        settled = true;
        counts.decoded++;
        done.push({ id: id, samples: layOut(buffer, channels, !!floatSamples) });
      };
      var fail = function (e) {
        if (settled) return;
        settled = true;
        counts.failed++;
        done.push({ id: id, error: String((e && e.message) || e || 'the browser cannot decode it') });
      };
      try {
        // Older browsers answer through the callbacks only, newer ones through both.
        var promise = context.decodeAudioData(bytes.buffer, ok, fail);
        if (promise && typeof promise.then === 'function') promise.then(ok, fail);
      } catch (e) {
        return 0;
      }
      counts.started++;
      return 1;
    },
    // The oldest finished decode's id, or 0.
    finished: function () { return done.length ? done[0].id : 0; },
    head: function () { return done[0]; },
    drop: function () { done.shift(); },
    // Decodes begun, finished and failed so far (for tests and the benchmark).
    counts: counts,
  };
})();
