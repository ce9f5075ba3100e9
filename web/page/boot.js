// Starts the game: the emscripten Module with the command line taken from the
// URL, the loading bar, the input file named by ?input=, and the cover that
// waits for the first tap (browsers start sound and ask for the motion sensor
// only from within a gesture). The game itself starts as soon as it is loaded,
// behind the cover, so the main menu is there the moment the player taps.
// Only the window holding the game loads it (onegame.js); the page's notes
// over the game (a new version, storage that fails) and its texts follow the
// screen and the language the game reports (Module.zqOnScene).
"use strict";

var Module = (function () {
  var canvas = document.getElementById("canvas");
  var cover = document.getElementById("cover");
  var bar = document.getElementById("progress-bar");
  var status = document.getElementById("cover-status");
  var MAX_INPUT_BYTES = 1 << 20;

  var parsed = ZqParams.parse(location.search, location.href);
  ZqWords.init(parsed.lang);
  var words = { get loading() { return ZqWords.get("loading"); },
                get tap() { return ZqWords.get("tap"); },
                get stopped() { return ZqWords.get("stopped"); } };
  var statusKey = "loading";
  function setStatusText(key) {
    statusKey = key;
    status.textContent = words[key];
  }
  setStatusText("loading");

  // Every text the page shows, in the language of the moment.
  function retext() {
    if (statusKey !== "failed") setStatusText(statusKey);
    document.getElementById("elsewhere-text").textContent = ZqWords.get("elsewhere");
    document.getElementById("play-here").textContent = ZqWords.get("playHere");
    document.getElementById("update").textContent = ZqWords.get("update");
    document.getElementById("cannot-save").textContent = ZqWords.get("cannotSave");
    document.getElementById("turn-text").textContent = ZqWords.get("turn");
  }
  retext();
  ZqWords.onChange(retext);

  var running = false;
  var stopped = false;  // another window took the game over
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
    statusKey = "failed";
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
    if (failed || stopped) return;
    // main() returning an error (a bad input file, say) leaves no game to tap into.
    var exitStatus = typeof EXITSTATUS === "number" ? EXITSTATUS : 0;
    if (exitStatus !== 0) {
      fail(lastComplaint || "exit status " + exitStatus);
      return;
    }
    progress(1);
    cover.classList.add("ready");
    setStatusText("tap");
    cover.addEventListener("click", start);
    window.addEventListener("keydown", startOnKey);
    ZqOffline.register();
  }

  function startOnKey(event) {
    if (event.key === "Enter" || event.key === " ") start();
  }

  function start(event) {
    if (!running || failed) return;
    cover.removeEventListener("click", start);
    window.removeEventListener("keydown", startOnKey);
    var kind = event && event.pointerType;
    ZqDevice.firstTap(kind === "touch" || kind === "pen" || (!kind && event && event.type === "click" && navigator.maxTouchPoints > 0));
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

  // What the game reports after a frame that changed its screen or language:
  // the running scene's layers (as the trace names them) and "en" or "es".
  function onScene(layers, language) {
    ZqWords.set(language);
    ZqOffline.sceneChanged(layers.length > 0 && layers[0] === "Menu");
    ZqDevice.setMinigameRunning(layers.indexOf("CommonLayer") >= 0 && layers.indexOf("PauseLayer") < 0);
  }

  function onSaveState(ok, why) {
    document.getElementById("cannot-save").hidden = ok;
    if (!ok) console.warn("page: " + ZqWords.get("cannotSave") + " (" + why + ")");
  }

  // Another window takes the game over, or a new version is put in: what was
  // written is saved (if asked), and from then on nothing runs or writes here.
  function stopGame(save) {
    if (stopped) return Promise.resolve();
    stopped = true;
    if (!save && module.zqStopSaving) module.zqStopSaving();
    if (running && typeof module._zq_web_stop === "function") module._zq_web_stop();
    ZqDevice.detach();
    var ctx = module.SDL2 && module.SDL2.audioContext;
    if (ctx && typeof ctx.suspend === "function") ctx.suspend().catch(function () {});
    var saved = Promise.resolve();
    if (save && running && module.zqSaveData) {
      module.zqSaveData();
      saved = module.zqWhenSaved().catch(function (e) { console.warn("page: " + e.message); });
    }
    return saved.then(function () {
      if (module.zqStopSaving) module.zqStopSaving();
    });
  }

  function loadGame() {
    var script = document.createElement("script");
    script.src = "zipquarry.js";
    script.async = true;
    script.onerror = function () { fail("zipquarry.js could not be loaded"); };
    document.body.appendChild(script);
  }

  ZqDevice.init(canvas);

  // A desktop browser gets the host's navigation strip below the game: its box is 22 points taller.
  var deviceArgs = ZqParams.deviceArgs();
  if (deviceArgs.indexOf("--strip") >= 0) document.documentElement.classList.add("zq-strip");

  var module = {
    arguments: parsed.args.concat(deviceArgs),
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      lastComplaint = text;
      console.warn(text);
    },
    setStatus: setStatus,
    monitorRunDependencies: monitorRunDependencies,
    zqOnScene: onScene,
    // The packs' index and the start pack, asked for by the page's head
    // (index.html) in the window that holds the game.
    zqEarly: window.ZqEarly || null,
    onSaveState: onSaveState,
    // main() is called here, unless the game was taken over while it loaded.
    noInitialRun: true,
    preRun: [function () {
      fetchInput(module);
      if (window.ZqOnline) ZqOnline.preRun(module);  // the site's game service (online.js)
    }],
    onRuntimeInitialized: function () {
      if (stopped) {
        if (module.zqStopSaving) module.zqStopSaving();
        return;
      }
      running = true;
      ZqDevice.attach(module);
      if (typeof module.callMain === "function") module.callMain(module.arguments);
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
  ZqOffline.init(document.getElementById("update"), function () { return stopGame(true); });
  ZqOneGame.claim(loadGame, stopGame, document.getElementById("elsewhere"), document.getElementById("play-here"));
  return module;
})();
