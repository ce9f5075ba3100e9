// Built into zipquarry.js ahead of the program: Module.zqPictures, the game
// thread's side of the picture worker (decoder/worker.js). The program sends
// it the files to decode ahead (read here from the program's files and
// handed over, bytes only) and polls the finished ones once a frame
// (web/WebPictures.cpp). A worker that cannot start or breaks is said once
// on printErr; its jobs come back as failures with no reason of their own
// and every later job is refused, so the game thread decodes them.
(function () {
  var worker = null;
  var broken = false;
  var away = new Map();  // job id -> true, sent and not back
  var done = [];         // messages back, oldest first
  var counts = { sent: 0, back: 0 };

  function giveUp(reason) {
    if (broken) return;
    broken = true;
    err('web: the picture worker cannot run (' + reason + '); pictures are decoded on the game thread');
    if (worker) worker.terminate();
    worker = null;
    away.forEach(function (_, id) { done.push({ id: id, ok: false, error: '' }); });
    away.clear();
  }

  function startWorker() {
    try {
      worker = new Worker('zq-decoder-worker.js');
    } catch (e) {
      giveUp(e);
      return false;
    }
    worker.onmessage = function (event) {
      var m = event.data;
      if (m && m.broken !== undefined) { giveUp(m.broken); return; }
      if (m && away.delete(m.id)) {
        counts.back++;
        done.push(m);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      giveUp(event.message || 'its script did not load');
    };
    return true;
  }

  Module['zqPictures'] = {
    // 1: sent to the worker; 0: refused (decoded on the game thread).
    start: function (id, path) {
      if (broken || (!worker && !startWorker())) return 0;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return 0;  // the game thread meets the same missing file and says so
      }
      away.set(id, true);
      counts.sent++;
      worker.postMessage({ id: id, bytes: bytes.buffer }, [bytes.buffer]);
      return 1;
    },
    // The oldest finished job's id, or 0.
    finished: function () { return done.length ? done[0].id : 0; },
    head: function () { return done[0]; },
    drop: function () { done.shift(); },
    // Jobs sent and answered so far (for tests and the benchmark).
    counts: counts,
  };
})();
