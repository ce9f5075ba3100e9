// The page's own texts in the game's two languages, and which one is shown.
// Before the game runs the page guesses (the ?lang= parameter, then the
// language the game last reported on this browser, then the browser's); once
// it runs, the game says which language its store holds, and every text the
// page shows follows.
"use strict";

var ZqWords = (function () {
  var TEXTS = {
    en: {
      loading: "Loading…",
      tap: "Tap to play",
      stopped: "The game stopped",
      elsewhere: "Zipquarry is open in another window",
      playHere: "Play here",
      update: "A new version is ready — tap to update",
      cannotSave: "Progress cannot be saved in this browser",
      turn: "Turn your phone upright to play",
    },
    es: {
      loading: "Cargando…",
      tap: "Toca para jugar",
      stopped: "El juego se ha detenido",
      elsewhere: "Zipquarry está abierto en otra ventana",
      playHere: "Jugar aquí",
      update: "Hay una versión nueva — toca para actualizar",
      cannotSave: "El progreso no se puede guardar en este navegador",
      turn: "Pon el teléfono en vertical para jugar",
    },
  };
  var KEY = "zipquarry-language";
  var lang = "en";
  var listeners = [];

  function remembered() {
    try {
      var v = window.localStorage && localStorage.getItem(KEY);
      return v === "en" || v === "es" ? v : null;
    } catch (e) {
      return null;  // storage refused (a private window, a sandboxed frame)
    }
  }

  function init(paramLang) {
    lang = paramLang || remembered() || (/^es\b/i.test(navigator.language || "") ? "es" : "en");
    document.documentElement.lang = lang;
  }

  // The game's own language (its store's setting).
  function set(language) {
    if (language !== "en" && language !== "es") return;
    try {
      if (window.localStorage && localStorage.getItem(KEY) !== language) localStorage.setItem(KEY, language);
    } catch (e) {}
    if (language === lang) return;
    lang = language;
    document.documentElement.lang = lang;
    listeners.forEach(function (f) { f(lang); });
  }

  return {
    init: init,
    set: set,
    get: function (key) { return TEXTS[lang][key]; },
    language: function () { return lang; },
    onChange: function (f) { listeners.push(f); },
  };
})();
