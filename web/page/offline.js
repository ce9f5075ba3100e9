// Offline play and updates: a service worker (sw.js, written by the build
// with the list of the site's files and their hashes) keeps this build's
// files and serves them, so a reload without a network, or the installed
// app, opens into the game. A new build is fetched by the browser in the
// background; once it is all there, the main menu offers it ("a new version
// is ready — tap to update"), and a tap saves, stops the game and reloads
// into it. It is never swapped in under a running minigame. Where service
// workers are not allowed (a file:// page, some private windows) the page
// works as before, without offline copies.
"use strict";

var ZqOffline = (function () {
  var CHECK_EVERY_MS = 10 * 60 * 1000;  // a long session on the main menu asks for a new build this often

  var registration = null;
  var ready = false;       // a new build is installed and waits
  var onMenu = false;
  var updating = false;
  var lastCheck = 0;
  var banner = null;
  var beforeUpdate = null;  // -> a promise: the game saved and stopped

  function log(text) { console.log("page: " + text); }

  function allowed() {
    return "serviceWorker" in navigator && window.isSecureContext &&
      (location.protocol === "https:" || location.protocol === "http:");
  }

  function show() {
    if (banner) banner.hidden = !(ready && onMenu && !updating);
  }

  function offer() {
    if (ready) return;
    ready = true;
    log("a new version is ready");
    show();
  }

  var watched = [];
  // The files this page fetched before a worker served it (the first visit):
  // the worker keeps them, so the next load finds them without a network.
  var keptAsked = false;
  function keepWhatWasFetched() {
    var worker = navigator.serviceWorker.controller;
    if (!worker || keptAsked) return;
    keptAsked = true;
    var urls = performance.getEntriesByType("resource").map(function (e) { return e.name; });
    worker.postMessage({ zq: "keep", urls: urls });
  }

  function watch(worker) {
    if (!worker || watched.indexOf(worker) >= 0) return;
    watched.push(worker);
    var update = !!navigator.serviceWorker.controller;
    worker.addEventListener("statechange", function () {
      if (worker.state === "installed" && update) offer();
      if (worker.state === "activated" && !update && navigator.serviceWorker.controller) keepWhatWasFetched();
      if (worker.state === "redundant" && !updating) log("a new version could not be fetched; the next visit tries again");
    });
  }

  // Called once the game runs, so the copies do not slow its first download.
  function register() {
    if (!allowed()) {
      log("no offline copies on this page (" + location.protocol + " or no service workers)");
      return;
    }
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (updating) location.reload();
      else keepWhatWasFetched();
    });
    navigator.serviceWorker.addEventListener("message", function (event) {
      if (event.data && event.data.zq === "kept") log("the game is kept for playing offline");
    });
    navigator.serviceWorker.register("sw.js", { scope: "./", updateViaCache: "none" }).then(function (reg) {
      registration = reg;
      lastCheck = Date.now();
      keepWhatWasFetched();
      if (reg.waiting && navigator.serviceWorker.controller) offer();
      watch(reg.installing);
      reg.addEventListener("updatefound", function () { watch(reg.installing); });
    }, function (e) {
      console.warn("page: the game works without offline copies here: " + (e && e.message ? e.message : e));
    });
  }

  function sceneChanged(mainMenu) {
    onMenu = mainMenu;
    show();
    if (mainMenu && registration && !ready && Date.now() - lastCheck > CHECK_EVERY_MS) {
      lastCheck = Date.now();
      registration.update().catch(function () {});
    }
  }

  function apply() {
    if (!ready || !onMenu || updating) return;
    updating = true;
    show();
    log("updating to the new version");
    beforeUpdate().then(function () {
      var waiting = registration && registration.waiting;
      if (waiting) waiting.postMessage({ zq: "activate" });  // its controllerchange reloads
      else location.reload();
    });
  }

  function init(bannerElement, saveAndStop) {
    banner = bannerElement;
    beforeUpdate = saveAndStop;
    banner.addEventListener("click", apply);
  }

  return {
    init: init,
    register: register,
    sceneChanged: sceneChanged,
    status: function () {
      return { registered: !!registration, controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
               ready: ready, onMenu: onMenu };
    },
  };
})();
