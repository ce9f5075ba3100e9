// What the phone (or browser) tells the page, passed on to the running game:
// the accelerometer, the back gesture, the page being hidden or shown, and the
// canvas's size in real pixels. Everything waits until the game is running.
// And a phone's conventions: full screen from the first tap, the screen kept
// awake while a minigame runs, a hint to turn a phone held sideways.
"use strict";

var ZqDevice = (function () {
  var G = 9.81;
  var game = null;  // the emscripten Module once its runtime is up
  var canvas = null;

  function call(name) {
    if (!game) return false;
    var f = game["_" + name];
    if (typeof f !== "function") return false;
    f.apply(null, Array.prototype.slice.call(arguments, 1));
    return true;
  }

  // The browser reports the device's acceleration including gravity in m/s²
  // on the device's own axes (x right, y up, z out of the screen, in its
  // natural orientation), reading +9.81 on z lying flat, screen up. The game
  // wants the pull of gravity in g on the axes of the screen as the player
  // sees it, reading -1 on z lying flat, screen up: so turn the x-y plane by
  // the screen's rotation and flip the sign.
  function toGameAxes(ax, ay, az, screenAngleDeg) {
    var t = ((screenAngleDeg || 0) * Math.PI) / 180;
    var c = Math.round(Math.cos(t) * 1e6) / 1e6;
    var s = Math.round(Math.sin(t) * 1e6) / 1e6;
    var sx = ax * c - ay * s;
    var sy = ax * s + ay * c;
    return [-sx / G + 0, -sy / G + 0, -az / G + 0];
  }

  function screenAngle() {
    if (window.screen && screen.orientation && typeof screen.orientation.angle === "number")
      return screen.orientation.angle;
    if (typeof window.orientation === "number") return window.orientation;
    return 0;
  }

  function onMotion(event) {
    var a = event.accelerationIncludingGravity;
    // Browsers without a sensor send events with empty readings: the game
    // keeps its keyboard and mouse tilt then.
    if (!a || typeof a.x !== "number" || typeof a.y !== "number" || typeof a.z !== "number") return;
    if (!isFinite(a.x) || !isFinite(a.y) || !isFinite(a.z)) return;
    var g = toGameAxes(a.x, a.y, a.z, screenAngle());
    call("zq_web_motion", g[0], g[1], g[2]);
  }

  // Some phones only send motion events after the player allows it, which
  // may only be asked from within a tap.
  function askMotionPermission() {
    var DME = window.DeviceMotionEvent;
    if (!DME || typeof DME.requestPermission !== "function") return;
    try {
      DME.requestPermission().then(function (answer) {
        console.log("page: motion sensor permission " + answer);
      }, function (e) {
        console.warn("page: motion sensor permission not given: " + e);
      });
    } catch (e) {
      console.warn("page: motion sensor permission not asked: " + e);
    }
  }

  // While the game runs, the browser's back gesture is the game's back key:
  // a guard entry in the history takes the gesture, and is put back each time.
  function guardBack() {
    var state = history.state;
    if (!state || !state.zqGuard) history.pushState({ zqGuard: true }, "", location.href);
  }

  function onPopState() {
    if (!game) return;
    call("zq_web_back");
    guardBack();
  }

  var lastVisible = null;
  function setVisible(visible) {
    if (visible === lastVisible) return;
    lastVisible = visible;
    call("zq_web_set_visible", visible ? 1 : 0);
    if (visible) ZqDevice.resumeAudio();
  }

  function onVisibility() {
    setVisible(!document.hidden);
    keepAwake();
  }

  // The screen stays on while a minigame runs (a stretch of tilting or of
  // keeping still has no touch for many seconds); the lock goes when it is
  // paused, over or the page hidden (the browser drops it then itself, and
  // it is asked for again when the page comes back).
  var minigameRunning = false;
  var wakeLock = null;
  var wakeLockAsked = false;
  function keepAwake() {
    var want = minigameRunning && !document.hidden && !!game;
    if (want && !wakeLock && !wakeLockAsked && navigator.wakeLock && typeof navigator.wakeLock.request === "function") {
      wakeLockAsked = true;
      navigator.wakeLock.request("screen").then(function (lock) {
        wakeLockAsked = false;
        wakeLock = lock;
        lock.addEventListener("release", function () {
          if (wakeLock === lock) wakeLock = null;
        });
        keepAwake();  // the minigame may have ended meanwhile
      }, function (e) {
        wakeLockAsked = false;
        console.warn("page: the screen is not kept awake: " + (e && e.message ? e.message : e));
      });
    } else if (!want && wakeLock) {
      var lock = wakeLock;
      wakeLock = null;
      lock.release().catch(function () {});
    }
  }

  function setMinigameRunning(running) {
    minigameRunning = running;
    keepAwake();
  }

  // A phone held sideways shows the portrait game small between wide bars: a
  // hint beside it says to turn the phone. Not on a computer's wide window.
  function checkOrientation() {
    var w = window.innerWidth, h = window.innerHeight;
    var phone = (navigator.maxTouchPoints || 0) > 0 && Math.min(w, h) <= 600;
    document.documentElement.classList.toggle("turn-hint", phone && w > h);
  }

  // Full screen from the first tap, where the page can be (not where the
  // browser has no full screen for a page, such as an iPhone's, nor when the
  // installed app already has the whole screen); held upright where allowed.
  function goFullscreen() {
    var root = document.documentElement;
    if (!document.fullscreenEnabled || document.fullscreenElement || typeof root.requestFullscreen !== "function") return;
    if (window.matchMedia && window.matchMedia("(display-mode: fullscreen)").matches) return;
    try {
      root.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && typeof screen.orientation.lock === "function")
          screen.orientation.lock("portrait").catch(function () {});
        // Escape stays the game's back key (holding it leaves full screen).
        if (navigator.keyboard && typeof navigator.keyboard.lock === "function")
          navigator.keyboard.lock(["Escape"]).catch(function () {});
      }, function (e) {
        console.warn("page: no full screen: " + (e && e.message ? e.message : e));
      });
    } catch (e) {
      console.warn("page: no full screen: " + e);
    }
  }

  // The canvas's drawing buffer matches its size on screen in device pixels,
  // so the game is drawn sharp on HiDPI screens. The canvas is left at the
  // browser's default size until the game opens its window: SDL then sees that
  // the page's style sizes the canvas, and sizes the buffer from the style
  // times the pixel ratio, now and on every resize. The game is also told, so
  // it letterboxes into the new size at once.
  function fitCanvas() {
    if (!canvas || !game) return;
    var rect = canvas.getBoundingClientRect();
    var w = Math.max(1, Math.round(rect.width));
    var h = Math.max(1, Math.round(rect.height));
    call("zq_web_resize", w, h, window.devicePixelRatio || 1);
  }

  var dprQuery = null;
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    if (dprQuery) dprQuery.removeEventListener("change", onPixelRatio);
    dprQuery = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    dprQuery.addEventListener("change", onPixelRatio);
  }
  function onPixelRatio() {
    fitCanvas();
    watchPixelRatio();
  }

  function init(canvasElement) {
    canvas = canvasElement;
    watchPixelRatio();
    window.addEventListener("resize", fitCanvas);
    window.addEventListener("resize", checkOrientation);
    checkOrientation();
    window.addEventListener("orientationchange", function () {
      // Some browsers report the new size only after the rotation has settled.
      fitCanvas();
      setTimeout(fitCanvas, 250);
    });
    if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(document.documentElement);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    // iOS Safari zooms on a pinch even with user-scalable=no.
    document.addEventListener("gesturestart", function (e) { e.preventDefault(); });
  }

  // The game runs: from now on the page's events reach it.
  function attach(module) {
    game = module;
    fitCanvas();
    window.addEventListener("devicemotion", onMotion);
    window.addEventListener("popstate", onPopState);
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("pagehide", function () { setVisible(false); });
    window.addEventListener("pageshow", function () { setVisible(!document.hidden); });
    // The page lifecycle's events are fired on the document.
    document.addEventListener("freeze", function () { setVisible(false); });
    document.addEventListener("resume", function () { setVisible(!document.hidden); });
    // Browsers may suspend the sound again (iOS does after a lock): any later
    // touch or key resumes it.
    ["pointerdown", "touchend", "keydown"].forEach(function (type) {
      document.addEventListener(type, resumeAudio, { capture: true, passive: true });
    });
    lastVisible = true;
    if (document.hidden) setVisible(false);
  }

  // The game stopped here (another window took it over): nothing more reaches it.
  function detach() {
    game = null;
    setMinigameRunning(false);
  }

  // The first tap: what browsers allow only from within a gesture.
  // byTouch: the first tap was a finger's (a computer's click or key keeps its window).
  function firstTap(byTouch) {
    if (byTouch) goFullscreen();
    askMotionPermission();
    guardBack();
    ZqDevice.resumeAudio();
    if (navigator.storage && typeof navigator.storage.persist === "function") {
      navigator.storage.persist().then(function (granted) {
        console.log("page: persistent storage " + (granted ? "granted" : "not granted"));
      }, function () {});
    }
  }

  // SDL plays through one Web Audio context, created suspended until a gesture.
  function resumeAudio() {
    var sdl = game && game.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === "suspended" && typeof ctx.resume === "function") {
      ctx.resume().catch(function () {});
    }
  }

  return {
    init: init,
    attach: attach,
    detach: detach,
    setMinigameRunning: setMinigameRunning,
    wakeLockHeld: function () { return !!wakeLock; },
    firstTap: firstTap,
    resumeAudio: resumeAudio,
    toGameAxes: toGameAxes,
    fitCanvas: fitCanvas,
  };
})();
