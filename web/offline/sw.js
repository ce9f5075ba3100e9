// The service worker: keeps this build's files and serves them, so the game
// opens without a network (a reload, the installed app). The build writes
// BUILD below: the build's id and every file of the site with its size and
// SHA-256, so a new build is a new worker to the browser, which installs it
// in the background while the old one keeps serving. The page offers the new
// build at the main menu and asks it to take over ("activate").
//
// The asset packs (*.pack) are not all fetched at install: a player needs
// only their language's, which the page fetches itself behind the menu. Each
// is kept when the page fetches it through the worker, or, fetched before
// the worker served the page, when the page names it ("keep"); a pack an
// earlier build kept with the same hash is carried over at install.
"use strict";

var BUILD = /*@ZQ_BUILD@*/null;
var PREFIX = "zipquarry-";
var CACHE = PREFIX + BUILD.build;
var SCOPE = new URL(self.registration.scope);
var HASH_HEADER = "X-Zq-Sha256";
var ON_DEMAND = /\.pack$/;

function fileOf(url) {
  if (url.origin !== SCOPE.origin || url.pathname.indexOf(SCOPE.pathname) !== 0) return null;
  var name;
  try {
    name = decodeURIComponent(url.pathname.slice(SCOPE.pathname.length)) || "index.html";
  } catch (e) {
    return null;
  }
  return Object.prototype.hasOwnProperty.call(BUILD.files, name) ? name : null;
}

function urlOf(name) {
  return new URL(name, SCOPE).href;
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? "0" : "") + b.toString(16); }).join("");
}

// A file kept by an earlier build with the same content, or null.
function keptCopy(name, sha256) {
  return caches.keys().then(function (names) {
    var older = names.filter(function (n) { return n.indexOf(PREFIX) === 0 && n !== CACHE; });
    return older.reduce(function (found, n) {
      return found.then(function (hit) {
        if (hit) return hit;
        return caches.open(n).then(function (c) { return c.match(urlOf(name)); }).then(function (r) {
          return r && r.headers.get(HASH_HEADER) === sha256 ? r : null;
        });
      });
    }, Promise.resolve(null));
  });
}

// Fetched and checked against the list. The browser's HTTP cache is tried
// first (the page has usually just fetched the file: checked by its hash, a
// stale copy cannot slip in), then the server; one whose copy is not this
// build's (a server part-way through putting up another build) fails the
// install, which the browser tries again later.
function fetchChecked(name, want) {
  return fetchAs(name, want, "force-cache").catch(function () {
    return fetchAs(name, want, "reload");
  });
}

function fetchAs(name, want, cacheMode) {
  return fetch(urlOf(name), { cache: cacheMode, credentials: "same-origin" }).then(function (response) {
    if (!response.ok) throw new Error(name + ": the server answered " + response.status);
    var type = response.headers.get("Content-Type") || "application/octet-stream";
    return response.arrayBuffer().then(function (body) {
      return crypto.subtle.digest("SHA-256", body).then(function (digest) {
        if (body.byteLength !== want.size || hex(digest) !== want.sha256)
          throw new Error(name + " is not the file of build " + BUILD.build);
        var headers = { "Content-Type": type };
        headers[HASH_HEADER] = want.sha256;
        return new Response(body, { status: 200, headers: headers });
      });
    });
  });
}

// onlyKept: a pack the player may never need is carried over, not fetched.
function keep(cache, name, onlyKept) {
  var want = BUILD.files[name];
  return cache.match(urlOf(name)).then(function (have) {
    if (have && have.headers.get(HASH_HEADER) === want.sha256) return null;
    return keptCopy(name, want.sha256).then(function (copy) {
      if (copy || onlyKept) return copy;
      return fetchChecked(name, want);
    }).then(function (response) {
      return response ? cache.put(urlOf(name), response) : null;
    });
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // A few at a time: the page may be downloading too.
    var names = Object.keys(BUILD.files);
    var next = 0;
    function worker() {
      if (next >= names.length) return Promise.resolve();
      var name = names[next++];
      return keep(cache, name, ON_DEMAND.test(name)).then(worker);
    }
    return Promise.all([worker(), worker(), worker()]);
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf(PREFIX) === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("message", function (event) {
  var m = event.data || {};
  if (m.zq === "activate") self.skipWaiting();
  // The files the page fetched before this worker served it: kept now.
  if (m.zq === "keep" && Array.isArray(m.urls)) {
    var names = m.urls.map(function (u) {
      try { return fileOf(new URL(String(u))); } catch (e) { return null; }
    }).filter(function (n, i, all) { return n && all.indexOf(n) === i; });
    var done = caches.open(CACHE).then(function (cache) {
      return Promise.all(names.map(function (n) {
        return keep(cache, n, false).catch(function () {});
      }));
    }).then(function () {
      if (event.source) event.source.postMessage({ zq: "kept", files: names.length });
    });
    event.waitUntil(done);
  }
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  var name = fileOf(url);
  if (!name) return;  // not the site's own file (an input file, say): the network's
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(urlOf(name)).then(function (hit) {
      if (hit) return hit;
      if (!ON_DEMAND.test(name)) return fetch(request);
      // A pack not kept yet: fetched, checked and kept on its way to the page.
      return fetchChecked(name, BUILD.files[name]).then(function (response) {
        return cache.put(urlOf(name), response.clone()).then(function () { return response; });
      }, function () { return fetch(request); });
    });
  }));
});
