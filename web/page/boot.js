// Starts the game: the emscripten Module with the command line taken from the
// URL, the loading bar, the input file named by ?input=, and the cover that
// waits for the first tap (browsers start sound and ask for the motion sensor
// only from within a gesture). The game itself starts as soon as it is loaded,
// behind the cover, so the main menu is there the moment the player taps.
"use strict";

var Module = (function () {
  var canvas = document.getElementById("canvas");
  var cover = document.getElementById("cover");
  var bar = document.getElementById("progress-bar");
  var status = document.getElementById("cover-status");
  var MAX_INPUT_BYTES = 1 << 20;

  var parsed = ZqParams.parse(location.search, location.href);
  var spanish = parsed.lang ? parsed.lang === "es" : /^es\b/i.test(navigator.language || "");
  var words = spanish
    ? { loading: "Cargando…", tap: "Toca para jugar", stopped: "El juego se ha detenido" }
    : { loading: "Loading…", tap: "Tap to play", stopped: "The game stopped" };
  status.textContent = words.loading;
  document.documentElement.lang = spanish ? "es" : "en";

  var running = false;
  var failed = false;
  var lastComplaint = "";  // the program's last line on stderr: why it stopped, if it did
  var mostDependencies = 0;

  function progress(fraction) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  }

  function fail(text) {
    if (failed) return;
    failed = true;
    console.error("page: " + text);
    cover.classList.remove("hidden", "ready");
    cover.classList.add("failed");
    status.textContent = words.stopped + ": " + text;
  }

  // Messages such as "Downloading data... (1200/4800)" while the assets come in.
  function setStatus(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]));
  }

  function monitorRunDependencies(left) {
    mostDependencies = Math.max(mostDependencies, left);
    if (mostDependencies > 0 && left === 0) progress(1);
  }

  function ready() {
    if (failed) return;
    // main() returning an error (a bad input file, say) leaves no game to tap into.
    var exitStatus = typeof EXITSTATUS === "number" ? EXITSTATUS : 0;
    if (exitStatus !== 0) {
      fail(lastComplaint || "exit status " + exitStatus);
      return;
    }
    progress(1);
    cover.classList.add("ready");
    status.textContent = words.tap;
    cover.addEventListener("click", start);
    window.addEventListener("keydown", startOnKey);
  }

  function startOnKey(event) {
    if (event.key === "Enter" || event.key === " ") start();
  }

  function start() {
    if (!running || failed) return;
    cover.removeEventListener("click", start);
    window.removeEventListener("keydown", startOnKey);
    ZqDevice.firstTap();
    cover.classList.add("hidden");
    canvas.focus();
  }

  // ?input=URL: fetched from this site, handed to the game as /input.txt.
  function fetchInput(module) {
    var url = parsed.inputUrl;
    if (!url) return;
    module.addRunDependency("zq-input");
    var done = function () { module.removeRunDependency("zq-input"); };
    fetch(url.href, { credentials: "same-origin", cache: "no-store" })
      .then(function (response) {
        if (new URL(response.url).origin !== location.origin) throw new Error("it moved to another site");
        if (!response.ok) throw new Error("the server answered " + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        if (buffer.byteLength > MAX_INPUT_BYTES) throw new Error("it is larger than " + MAX_INPUT_BYTES + " bytes");
        module.FS_createDataFile("/", "input.txt", new Uint8Array(buffer), true, false, false);
        module.arguments.push("--input", "/input.txt");
      })
      .catch(function (e) {
        console.warn("page: ?input " + url.pathname + " not used: " + (e && e.message ? e.message : e));
      })
      .then(done);
  }

  window.addEventListener("error", function (event) {
    if (!running) fail(event.message || "a script failed");
  });

  ZqDevice.init(canvas);

  var module = {
    arguments: parsed.args.concat(ZqParams.deviceArgs()),
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      lastComplaint = text;
      console.warn(text);
    },
    setStatus: setStatus,
    monitorRunDependencies: monitorRunDependencies,
    preRun: [function () {
      fetchInput(module);
      if (window.ZqOnline) ZqOnline.preRun(module);  // the site's game service (online.js)
    }],
    onRuntimeInitialized: function () {
      running = true;
      ZqDevice.attach(module);
    },
    // "Tap to play" once the main menu is on screen: the game's first
    // animation frame draws it, and this one comes right after it.
    postRun: [function () { requestAnimationFrame(ready); }],
    onAbort: function (what) { fail(String(what)); },
    onExit: function (code) {
      running = false;
      fail(lastComplaint || "exit status " + code);
    },
  };
  return module;
})();
