// The page's sound runs at the rate the game's sounds are recorded at
// (22050 Hz, every file under Sounds/). SDL's audio opens at whatever rate
// its AudioContext has, 44.1 or 48 kHz on most devices, and SDL_mixer then
// resamples each effect as it is decoded and each song's stream as it plays,
// on the game thread: 30-60 ms of a frame for one effect at a phone's speed.
// At the sounds' own rate nothing is resampled there; the browser brings the
// output to the device's rate on its audio thread. SDL takes the context it
// finds in Module.SDL2 (made here, so a muted game makes none); a browser that refuses the rate gets its default one, as before.
(function () {
  var RATE = 22050;
  var SDL2 = Module["SDL2"] = Module["SDL2"] || {};
  var context;
  Object.defineProperty(SDL2, "audioContext", {
    configurable: true,
    enumerable: true,
    get: function () {
      if (context === undefined) {
        var Kind = typeof AudioContext !== "undefined" ? AudioContext
          : typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null;
        if (!Kind) return undefined;
        try {
          context = new Kind({ sampleRate: RATE });
        } catch (e) {
          context = new Kind();
        }
      }
      return context;
    },
    // SDL drops it (undefined) once the audio is closed; the next open makes another.
    set: function (value) { context = value; }
  });
  // Made while the program downloads, unless the game is muted: making one
  // is 50 ms of the first frame at a phone's speed, and the game opens its
  // sound before the first tap anyway (the context waits, suspended, for it).
  var muted = (Module["arguments"] || []).indexOf("--mute") >= 0;
  if (!muted) {
    setTimeout(function () {
      if (context === undefined) void SDL2.audioContext;
    }, 0);
  }
})();
