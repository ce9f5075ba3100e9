// Built into zipquarry.js ahead of the program: the player's data directory
// (/data) on the browser's IndexedDB, read back before main() runs, and
// Module.zqSaveData, which the program calls after each write there.
//
// Saving is our own, not IDBFS's syncfs: that keeps one connection for the
// whole visit (a cleared site's connection is closed by the browser and
// every later save failed) and loses the errors of a failed write (a full
// disk's save never ended). Here each failure drops the connection, the save
// is tried once more on a fresh one, and if that fails too the page is told
// (Module.onSaveState), zqWhenSaved() rejects, and the save is tried again
// every few seconds until the browser takes it. The records are IDBFS's own
// (database "/data", store FILE_DATA, {timestamp, mode, contents} by path),
// so the read-back before main() is IDBFS's.
//
// Module.zqWhenSaved() gives a promise that settles once no save is pending
// (a store flush still waiting for its frame is saved first): fulfilled when
// the last save reached IndexedDB, rejected (with the browser's reason) when
// it could not. Module.zqStopSaving() ends saving for
// good (another window took the game over and writes the same storage).
(function () {
  var DB_NAME = '/data';
  var DB_VERSION = 21;          // IDBFS's
  var STORE = 'FILE_DATA';
  var RETRY_MS = 5000;          // while saves fail, how often to try again
  var GIVE_UP_MS = 15000;       // a save the browser never answers has failed

  var db = null;
  var saving = false;     // a save is running
  var again = false;      // ... and another was asked for meanwhile
  var stopped = false;
  var failure = null;     // why the last save failed, or null when it worked
  var retryTimer = 0;
  var waiters = [];

  function describe(error) {
    if (!error) return 'unknown error';
    return (error.name ? error.name + ': ' : '') + (error.message || String(error));
  }

  function tellPage() {
    if (typeof Module['onSaveState'] === 'function') {
      try { Module['onSaveState'](failure === null, failure); } catch (e) { err('web: ' + e); }
    }
  }

  function settle() {
    var w = waiters;
    waiters = [];
    w.forEach(function (p) {
      if (failure === null) p.resolve();
      else p.reject(new Error('the progress could not be saved in the browser (' + failure + ')'));
    });
  }

  function dropConnection() {
    if (!db) return;
    try { db.close(); } catch (e) {}
    db = null;
  }

  function openDb(callback) {
    if (db) return callback(null, db);
    var request;
    try {
      request = indexedDB.open(DB_NAME, DB_VERSION);
    } catch (e) {
      return callback(e);
    }
    request.onupgradeneeded = function () {
      var upgrading = request.result;
      var files = upgrading.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE) : upgrading.createObjectStore(STORE);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () {
      db = request.result;
      // The browser closes it when the site's data is cleared; another
      // visit's upgrade asks for it.
      db.onclose = function () { db = null; };
      db.onversionchange = dropConnection;
      callback(null, db);
    };
    request.onerror = function (e) {
      e.preventDefault();
      callback(request.error || new Error('IndexedDB cannot be opened'));
    };
    request.onblocked = function () { callback(new Error('IndexedDB is held by an older visit')); };
  }

  // Every file and folder under /data with its time stamp and mode.
  function localEntries() {
    var entries = {};
    var todo = ['/data'];
    while (todo.length) {
      var dir = todo.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        entries[path] = stat;
        if (FS.isDir(stat.mode)) todo.push(path);
      });
    }
    return entries;
  }

  // One transaction: what changed since IndexedDB's copy is written, what is
  // gone is deleted. callback(error or null) once the browser has it.
  function writeChanges(callback) {
    var once = function (error) {
      if (!callback) return;
      var c = callback;
      callback = null;
      c(error);
    };
    openDb(function (error, connection) {
      if (error) return once(error);
      var local, tx;
      try {
        local = localEntries();
        tx = connection.transaction([STORE], 'readwrite');
      } catch (e) {
        return once(e);
      }
      tx.oncomplete = function () { once(null); };
      tx.onabort = function () { once(tx.error || new Error('the browser gave up the write')); };
      tx.onerror = function (e) { e.preventDefault(); };
      var files = tx.objectStore(STORE);
      var remote = {};
      files.index('timestamp').openKeyCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (cursor) {
          remote[cursor.primaryKey] = cursor.key;
          cursor.continue();
          return;
        }
        try {
          Object.keys(local).sort().forEach(function (path) {
            var stat = local[path];
            var stored = remote[path];
            if (stored instanceof Date && stored.getTime() === stat.mtime.getTime()) return;
            var entry = { timestamp: stat.mtime, mode: stat.mode };
            if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
            files.put(entry, path);
          });
          Object.keys(remote).forEach(function (path) {
            if (!local[path]) files.delete(path);
          });
        } catch (e2) {
          try { tx.abort(); } catch (e3) {}
          once(e2);
        }
      };
      setTimeout(function () { once(new Error('the browser did not answer within ' + GIVE_UP_MS / 1000 + ' s')); }, GIVE_UP_MS);
    });
  }

  function saveOnce(callback) {
    writeChanges(function (error) {
      if (!error) return callback(null);
      // A closed, cleared or broken connection: once more on a fresh one.
      dropConnection();
      writeChanges(function (second) {
        if (second) dropConnection();
        callback(second);
      });
    });
  }

  Module['zqSaveData'] = function () {
    if (stopped) return;
    if (saving) { again = true; return; }
    saving = true;
    clearTimeout(retryTimer);
    retryTimer = 0;
    saveOnce(function (error) {
      saving = false;
      var before = failure;
      failure = error ? describe(error) : null;
      if (stopped) { failure = failure || before; settle(); return; }
      if (again) { again = false; Module['zqSaveData'](); return; }
      if (failure !== null) {
        if (before === null) err('web: the progress could not be saved in the browser (' + failure + '); trying again every ' + RETRY_MS / 1000 + ' s');
        retryTimer = setTimeout(Module['zqSaveData'], RETRY_MS);
      } else if (before !== null) {
        err('web: the progress is saved in the browser again');
      }
      if ((failure === null) !== (before === null)) tellPage();
      settle();
    });
  };

  Module['zqWhenSaved'] = function () {
    // A store flush waiting for the next frame is saved first: it is as good as asked for.
    if (runtimeInitialized && typeof Module['_zq_web_save_waiting'] === 'function') {
      try { Module['_zq_web_save_waiting'](); } catch (e) { err('web: ' + e); }
    }
    return new Promise(function (resolve, reject) {
      waiters.push({ resolve: resolve, reject: reject });
      if (!saving && !again) settle();
    });
  };

  Module['zqStopSaving'] = function () {
    stopped = true;
    again = false;
    clearTimeout(retryTimer);
    dropConnection();
  };

  var preRun = Module['preRun'] || [];
  Module['preRun'] = typeof preRun === 'function' ? [preRun] : preRun;
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('zq-data');
    FS.syncfs(true, function (error) {
      // Without the browser's storage (a private window may refuse it) the game still starts, keeping nothing.
      if (error) err('web: the saved progress could not be read from the browser (' + error + '); starting without it');
      // Our saves open their own connection.
      var read = IDBFS.dbs[DB_NAME];
      if (read) {
        try { read.close(); } catch (e) {}
        delete IDBFS.dbs[DB_NAME];
      }
      removeRunDependency('zq-data');
    });
  });
})();
