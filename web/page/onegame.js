// One game per browser profile: tabs and the installed app share the
// player's storage, so only the window holding the game (a Web Lock) runs
// it and writes there. Another window shows "Zipquarry is open in another
// window" with "Play here": that asks the holder (over a BroadcastChannel)
// to save and stop, then takes the lock and starts. A holder that does not
// answer (a frozen tab) has the lock taken from it after a while and stops
// without writing. Browsers without Web Locks use the channel alone: a new
// window asks who holds the game, and a holder answers.
"use strict";

var ZqOneGame = (function () {
  var LOCK = "zipquarry-game";
  var TAKE_OVER = "zipquarry-take-over";  // this tab's "Play here", across its reload
  var STEAL_AFTER_MS = 8000;
  var ASK_MS = 400;    // how long a holder has to answer "who holds the game?"
  var WAIT_MS = 2000;  // a lock no window answers for: how long to wait before saying it is held

  var channel = null;
  var holding = false;
  var started = false;
  var release = null;     // ends the lock's callback: the lock is let go
  var startGame = null;   // loads and runs the game here (once)
  var stopGame = null;    // (save) -> a promise: the game here saved (if asked) and stopped
  var notice = null;
  var waiting = null;     // an AbortController: this window's queued request for the lock
  var myClient = null;    // this window's client id at the lock manager

  function log(text) { console.log("page: " + text); }

  function session(value) {
    try {
      if (value === undefined) {
        var v = sessionStorage.getItem(TAKE_OVER);
        sessionStorage.removeItem(TAKE_OVER);
        return v === "1";
      }
      sessionStorage.setItem(TAKE_OVER, value);
    } catch (e) {}
    return false;
  }

  function post(message) {
    if (channel) channel.postMessage(message);
  }

  function begin() {
    holding = true;
    notice.hidden = true;
    if (!started) {
      started = true;
      startGame();
    }
  }

  function holdLock() {
    begin();
    learnClient();
    return new Promise(function (resolve) { release = resolve; });
  }

  // Which client this window is to the lock manager: a holder whose script
  // was held up learns from it that the lock was taken meanwhile.
  function learnClient() {
    navigator.locks.query().then(function (state) {
      var mine = (state.held || []).filter(function (l) { return l.name === LOCK; });
      if (mine.length === 1) myClient = mine[0].clientId;
    }, function () {});
  }

  // The lock taken by the page's head (index.html's ZqEarly) before this
  // script arrived: held here as if this script had asked for it.
  function holdEarly(early) {
    release = early.release;
    begin();
    learnClient();
    early.request.catch(lost);
  }

  // Still the lock's holder? (true without Web Locks, or not knowing.)
  function stillHolding() {
    if (!navigator.locks || !myClient) return Promise.resolve(true);
    return navigator.locks.query().then(function (state) {
      var held = (state.held || []).filter(function (l) { return l.name === LOCK; });
      return held.length === 1 && held[0].clientId === myClient;
    }, function () { return true; });
  }

  function showNotice() {
    notice.hidden = false;
  }

  // Another window asked for the game: save, stop, show the notice, let go.
  function giveUp() {
    if (!holding) return;
    stillHolding().then(function (yes) {
      if (!yes) {
        lost();
        return;
      }
      if (!holding) return;
      handOver();
    });
  }

  function handOver() {
    holding = false;
    log("another window takes the game over; it is saved and stopped here");
    stopGame(true).then(function () {
      showNotice();
      post({ zq: "released" });
      if (release) release();
      release = null;
    });
  }

  // The lock was taken from this window (it did not answer in time): the
  // other window already runs the game, so nothing more is written here.
  function lost(error) {
    if (error && error.name === "AbortError" && !holding) return;  // our own request, called off
    if (!holding) {
      if (error) console.warn("page: the game's lock was refused: " + error);
      return;
    }
    holding = false;
    release = null;
    log("the game was taken over by another window; stopped here without saving");
    stopGame(false).then(showNotice);
  }

  function onMessage(event) {
    var m = event.data || {};
    if (m.zq === "release") giveUp();
    else if (m.zq === "who" && holding) post({ zq: "held" });
  }

  function takeOver() {
    if (started) {
      // This window's game stopped with an old copy of the progress in memory:
      // a fresh load reads what the other window saved.
      session("1");
      location.reload();
      return;
    }
    notice.hidden = true;
    if (waiting) waiting.abort();
    post({ zq: "release" });
    if (!navigator.locks) {
      var waited = setTimeout(begin, STEAL_AFTER_MS);
      channel.addEventListener("message", function onReleased(event) {
        if (!event.data || event.data.zq !== "released") return;
        channel.removeEventListener("message", onReleased);
        clearTimeout(waited);
        begin();
      });
      return;
    }
    waiting = new AbortController();
    var steal = setTimeout(function () {
      log("the other window does not answer; the game is taken from it");
      waiting.abort();
      navigator.locks.request(LOCK, { steal: true }, holdLock).catch(lost);
    }, STEAL_AFTER_MS);
    navigator.locks.request(LOCK, { signal: waiting.signal }, function () {
      clearTimeout(steal);
      return holdLock();
    }).catch(lost);
  }

  // start(): runs the game here; stop(save): a promise, see above.
  function claim(start, stop, noticeElement, playHereButton) {
    startGame = start;
    stopGame = stop;
    notice = noticeElement;
    playHereButton.addEventListener("click", takeOver);
    if (typeof BroadcastChannel === "function") {
      channel = new BroadcastChannel("zipquarry-game");
      channel.addEventListener("message", onMessage);
    }
    var early = window.ZqEarly;
    if (early && early.held) {
      early.held.then(function (held) {
        if (!held) return claimHere();
        session();  // a "Play here" across a reload: the game is this window's already
        holdEarly(early);
      });
      return;
    }
    claimHere();
  }

  function claimHere() {
    if (session()) {
      takeOver();
      return;
    }
    if (navigator.locks && typeof navigator.locks.request === "function") {
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (lock) return holdLock();
        // Held: by a window that answers, or by this tab's last page, on its
        // way out of a reload (its lock goes with it in a moment).
        ask(function (answered) {
          if (answered) {
            log("the game is open in another window");
            showNotice();
            return;
          }
          waiting = new AbortController();
          var notYet = setTimeout(function () {
            log("the game is open in another window (it does not answer)");
            showNotice();
          }, WAIT_MS);
          navigator.locks.request(LOCK, { signal: waiting.signal }, function () {
            clearTimeout(notYet);
            return holdLock();
          }).catch(lost);
        });
        return undefined;
      }).catch(function (error) {
        if (holding || started) return lost(error);
        // Refused outright (a sandboxed frame, say): as a browser without locks.
        console.warn("page: the game's lock cannot be had here (" + error + "); the game runs in this window");
        begin();
      });
      return;
    }
    if (!channel) {
      log("this browser cannot tell other windows of the game apart; it runs here");
      begin();
      return;
    }
    ask(function (answered) {
      if (answered) {
        log("the game is open in another window");
        showNotice();
      } else {
        begin();
      }
    });
  }

  // Does another window hold the game? answer(true) if one says so in time.
  function ask(answer) {
    if (!channel) return answer(false);
    var answered = false;
    var listen = function (event) {
      if (event.data && event.data.zq === "held") answered = true;
    };
    channel.addEventListener("message", listen);
    post({ zq: "who" });
    setTimeout(function () {
      channel.removeEventListener("message", listen);
      answer(answered);
    }, ASK_MS);
  }

  return {
    claim: claim,
    holding: function () { return holding; },
  };
})();
