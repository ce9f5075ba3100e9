// The asset tree in packs (web/make_packs.py, docs/web.md): packs/index.json
// names them; the start pack (the main menu, the overlay, fonts and texts)
// is written into /assets before main() runs, the others are fetched behind
// the game, two at a time, the last the game asked for first, and written
// into /assets as they land. The game asks Module.zqPacks what is here yet
// (web/WebAssets.cpp): a file on its way is not a missing file. Only the
// player's language's packs are fetched, unless the game asks for a file of
// the other's. A failed fetch is tried again, later each time, and said on
// screen until it lands.
Module.zqPacks = (function () {
  var ASSET_ROOT = "/assets/";
  var AT_ONCE = 2;
  var packs = [];          // from the index, in fetch order; start first
  var byName = {};
  var fileOf = {};         // relative path -> [pack, offset, size, width, height]
  var dirsOf = {};         // relative directory -> packs with files under it
  var queue = [];          // names still to fetch, in order
  var urgent = [];         // names the game asked for, first come first
  var fetching = 0;
  var started = false;
  var languagesAsked = {};  // languages the game has asked a file of
  var api = { arrivals: 0, trouble: "", allHere: false, log: [] };
  var notice = null;

  function say(text) {
    api.trouble = text;
    if (typeof document === "undefined") return;
    if (!notice && text) {
      notice = document.createElement("div");
      notice.id = "zq-download-notice";
      notice.setAttribute("role", "status");
      notice.style.cssText = "position:fixed;left:50%;bottom:calc(8px + env(safe-area-inset-bottom,0px));" +
        "transform:translateX(-50%);max-width:90%;padding:6px 12px;border-radius:6px;" +
        "background:rgba(0,0,0,.75);color:#fff;font:14px sans-serif;z-index:20;pointer-events:none";
      document.body.appendChild(notice);
    }
    if (notice) {
      notice.textContent = text;
      notice.style.display = text ? "block" : "none";
    }
  }

  // A name from the index becomes a file under /assets only if it stays there.
  function safe(rel) {
    if (typeof rel !== "string" || !rel || rel.length > 512 || rel.charAt(0) === "/") return false;
    var parts = rel.split("/");
    for (var i = 0; i < parts.length; i++) {
      if (!parts[i] || parts[i] === "." || parts[i] === ".." || parts[i].indexOf("\\") >= 0) return false;
    }
    return true;
  }

  function readIndex(index) {
    if (!index || !Array.isArray(index.packs) || !index.packs.length || index.packs[0].name !== "start")
      throw new Error("packs/index.json lists no start pack");
    index.packs.forEach(function (p) {
      if (typeof p.url !== "string" || !/^packs\/[A-Za-z0-9._-]+\.pack$/.test(p.url)) throw new Error("a pack's address is not one of ours");
      var pack = { name: String(p.name), url: p.url, bytes: p.bytes | 0, language: p.language || null,
                   files: [], state: "waiting", failures: 0 };
      (p.files || []).forEach(function (f) {
        if (!safe(f[0])) throw new Error("a pack names a file outside the asset tree");
        pack.files.push(f);
        fileOf[f[0]] = [pack, f[1] | 0, f[2] | 0, f[3] | 0, f[4] | 0];
        var dir = f[0];
        for (var slash = dir.lastIndexOf("/"); slash > 0; slash = dir.lastIndexOf("/")) {
          dir = dir.slice(0, slash);
          (dirsOf[dir] = dirsOf[dir] || []).indexOf(pack) < 0 && dirsOf[dir].push(pack);
        }
      });
      packs.push(pack);
      byName[pack.name] = pack;
    });
  }

  function write(pack, bytes) {
    pack.files.forEach(function (f) {
      var full = ASSET_ROOT + f[0];
      FS.mkdirTree(full.slice(0, full.lastIndexOf("/")));
      FS.writeFile(full, bytes.subarray(f[1], f[1] + f[2]), { canOwn: false });
    });
    pack.state = "here";
    api.arrivals++;
    api.allHere = packs.every(function (p) { return p.state === "here"; });
  }

  // The pack's bytes, with progress for the start's loading bar; answer: the
  // page's own fetch of it, if it asked already.
  function download(pack, onProgress, answer) {
    return (answer || fetch(pack.url, { credentials: "same-origin" })).then(function (response) {
      if (!response.ok) throw new Error("the server answered " + response.status);
      if (!onProgress || !response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var got = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got);
            var at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(step.value);
          got += step.value.length;
          onProgress(got, pack.bytes);
          return next();
        });
      }
      return next();
    }).then(function (buffer) {
      if (buffer.byteLength !== pack.bytes)
        throw new Error("it came with " + buffer.byteLength + " bytes, not " + pack.bytes);
      return new Uint8Array(buffer);
    });
  }

  function wanted(pack) {
    // A language's packs wait until the game asks for one of their files:
    // the player's comes with the menus' first look-ahead, the other's only
    // if the language is switched.
    return !pack.language || languagesAsked[pack.language];
  }

  function pump() {
    while (fetching < AT_ONCE) {
      var name = urgent.shift();
      if (!name) {
        var i = 0;
        while (i < queue.length && !wanted(byName[queue[i]])) i++;
        if (i >= queue.length) return;
        name = queue.splice(i, 1)[0];
      }
      var pack = byName[name];
      if (!pack || pack.state !== "waiting") continue;
      fetchInBackground(pack);
    }
  }

  function fetchInBackground(pack) {
    pack.state = "fetching";
    fetching++;
    var t0 = Date.now();
    download(pack).then(function (bytes) {
      write(pack, bytes);
      api.log.push([pack.name, Date.now() - t0]);
      if (pack.failures) say(packs.some(function (p) { return p.failures && p.state !== "here"; }) ? api.trouble : "");
    }, function (e) {
      pack.failures++;
      pack.state = "retry";
      var seconds = Math.min(15, Math.pow(2, pack.failures - 1));
      console.warn("web: the pack " + pack.name + " did not download (" + (e && e.message || e) + "); trying again in " + seconds + " s");
      say((document.documentElement.lang === "es" ? "Sin conexión: reintentando la descarga…" :
           "No connection: trying the download again…"));
      setTimeout(function () {
        pack.state = "waiting";
        urgent.unshift(pack.name);
        pump();
      }, seconds * 1000);
    }).then(function () {
      fetching--;
      pump();
    });
  }

  // The pack of a file, or the packs of a directory's files: those of no
  // language and those of a language the game has asked for (a minigame's
  // folder holds its card in both; only the player's counts).
  function packsFor(rel) {
    var f = fileOf[rel];
    if (f) return [f[0]];
    return (dirsOf[String(rel).replace(/\/+$/, "")] || []).filter(function (p) {
      return !p.language || languagesAsked[p.language];
    });
  }

  // True unless the file, or a file under the directory, is on its way.
  api.isHere = function (rel) {
    if (api.allHere) return true;
    return packsFor(rel).every(function (p) { return p.state === "here"; });
  };

  // The latest ask goes first: it is for the screen the player is heading
  // for (a card after the menus' look-ahead, say).
  api.want = function (rel) {
    packsFor(rel).forEach(function (p) {
      if (p.language) languagesAsked[p.language] = true;
      if (p.state !== "waiting") return;
      var at = urgent.indexOf(p.name);
      if (at >= 0) urgent.splice(at, 1);
      urgent.unshift(p.name);
    });
    if (started) pump();
  };

  // [width, height] of a picture still on its way, or null.
  api.pictureSize = function (rel) {
    var f = fileOf[rel];
    return f && f[3] > 0 ? [f[3], f[4]] : null;
  };

  // Relative paths of the files on their way directly in a directory.
  api.comingIn = function (dir) {
    var out = [];
    (dirsOf[dir] || []).forEach(function (p) {
      if (p.state === "here") return;
      p.files.forEach(function (f) {
        if (f[0].lastIndexOf("/") === dir.length && f[0].slice(0, dir.length) === dir) out.push(f[0]);
      });
    });
    return out;
  };

  api.states = function () {
    var out = {};
    packs.forEach(function (p) { out[p.name] = p.state; });
    return out;
  };

  // The game is running: the rest comes behind it. A language is known by
  // then if the game has asked for a picture of one; else its first ask picks it.
  api.begin = function () {
    if (started) return;
    started = true;
    pump();
  };

  // The index and the start pack are asked for as soon as this script runs,
  // beside the program's own download (the runtime's preRun waits for the
  // program to be compiled: fetched from there, the start pack came after
  // it); preRun writes the start pack into /assets before main().
  // The page (index.html) may have asked for both already, in the same way:
  // its answers are taken then, for the first try.
  function fetchStart() {
    var status = Module.setStatus || function () {};
    var early = Module.zqEarly || {};
    return (early.index || fetch("packs/index.json", { credentials: "same-origin", cache: "no-cache" })
      .then(function (r) {
        if (!r.ok) throw new Error("packs/index.json: the server answered " + r.status);
        return r.json();
      }))
      .then(function (index) {
        readIndex(index);
        queue = packs.slice(1).map(function (p) { return p.name; });
        var start = packs[0];
        start.state = "fetching";
        var asked = early.start && early.start.url === start.url ? early.start.answer : null;
        var attempt = function (tries) {
          return download(start, function (got, total) {
            status("Downloading data... (" + got + "/" + total + ")");
          }, tries === 0 ? asked : null).catch(function (e) {
            if (tries >= 4) throw e;
            console.warn("web: the start pack did not download (" + (e && e.message || e) + "); trying again");
            return new Promise(function (r) { setTimeout(r, 1000 * (tries + 1)); }).then(function () { return attempt(tries + 1); });
          });
        };
        return attempt(0);
      });
  }
  var startPack = fetchStart();
  startPack.catch(function () {});  // said by loadStart, once the runtime can

  function loadStart() {
    addRunDependency("zq-packs");
    startPack
      .then(function (bytes) {
        write(packs[0], bytes);
        (Module.setStatus || function () {})("");
        removeRunDependency("zq-packs");
      })
      .catch(function (e) {
        abort("the game's files did not download: " + (e && e.message || e));
      });
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(loadStart);
  Module.postRun = [].concat(Module.postRun || []);
  // After the first frame (the menu on screen, "Tap to play" said): until
  // then the link carries only what that frame needs.
  Module.postRun.push(function () {
    requestAnimationFrame(function () { setTimeout(api.begin, 0); });
  });
  return api;
})();
