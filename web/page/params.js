// The page's URL parameters, turned into the game's command line.
//
// A link is outside input: each parameter is checked against the few forms
// the game understands, and anything else is dropped with a console warning,
// so a link can pick a seed or a language but never add a flag of its own.
// ?input= names an input file that must come from this page's own origin.
"use strict";

var ZqParams = (function () {
  var MAX_INPUT_URL = 2048;
  // ?ads=1 shows the ad network's placeholder (no ad network runs in a page);
  // ?noads=1 is still taken: it names the default.
  var FLAGS = { ads: "--ads", noads: "--no-ads", mute: "--mute", autoplay: "--autoplay" };

  function warn(text) {
    console.warn("page: " + text);
  }

  // Only the first of a repeated parameter counts.
  function single(params, name) {
    var all = params.getAll(name);
    if (all.length > 1) warn("?" + name + " is given " + all.length + " times; the first one is used");
    return all[0];
  }

  function sameOriginUrl(text, base) {
    if (text.length === 0 || text.length > MAX_INPUT_URL) return null;
    var url;
    try {
      url = new URL(text, base);
    } catch (e) {
      return null;
    }
    var here = new URL(base);
    if (url.protocol !== "http:" && url.protocol !== "https:") return null;
    if (url.origin !== here.origin) return null;
    url.hash = "";
    return url;
  }

  // search: location.search; base: location.href.
  // Returns { args: [...], inputUrl: URL or null, lang: "en", "es" or null }.
  function parse(search, base) {
    var params = new URLSearchParams(search);
    var result = { args: [], inputUrl: null, lang: null };
    var known = { seed: 1, lang: 1, input: 1, trace: 1 };
    Object.keys(FLAGS).forEach(function (k) { known[k] = 1; });

    var seen = {};
    params.forEach(function (value, name) {
      if (!known[name] && !seen[name]) warn("unknown parameter ?" + name + " ignored");
      seen[name] = 1;
    });

    var seed = single(params, "seed");
    if (seed !== undefined) {
      // A non-negative whole number that fits in 64 bits, as the game's --seed takes.
      if (/^[0-9]{1,20}$/.test(seed) && BigInt(seed) < (BigInt(1) << BigInt(64)))
        result.args.push("--seed", String(BigInt(seed)));
      else warn("?seed must be a whole number from 0 to 2^64 - 1, not \"" + seed.slice(0, 40) + "\"; ignored");
    }

    var lang = single(params, "lang");
    if (lang !== undefined) {
      if (lang === "en" || lang === "es") {
        result.args.push("--lang", lang);
        result.lang = lang;
      } else {
        warn("?lang must be en or es, not \"" + lang.slice(0, 40) + "\"; ignored");
      }
    }

    Object.keys(FLAGS).forEach(function (name) {
      var v = single(params, name);
      if (v === undefined || v === "0") return;
      if (v === "1") result.args.push(FLAGS[name]);
      else warn("?" + name + " must be 1 or 0, not \"" + v.slice(0, 40) + "\"; ignored");
    });

    var trace = single(params, "trace");
    if (trace !== undefined && trace !== "0") {
      if (trace === "1") result.args.push("--trace", "console");
      else warn("?trace must be 1 or 0, not \"" + trace.slice(0, 40) + "\"; ignored");
    }

    var input = single(params, "input");
    if (input !== undefined) {
      var url = sameOriginUrl(input, base);
      if (url) result.inputUrl = url;
      else warn("?input must be a web address on this page's own site; ignored");
    }
    return result;
  }

  // A desktop browser has no back gesture: its pointer is a mouse (fine) and
  // it has no touch screen. There the game shows the host's navigation strip.
  function pointerIsMouse(win) {
    win = win || window;
    var fine = !!(win.matchMedia && win.matchMedia("(pointer: fine)").matches);
    var touch = !!(win.navigator && win.navigator.maxTouchPoints > 0) || "ontouchstart" in win;
    return fine && !touch;
  }

  // The page's own flags, after the link's: what the page knows of the device.
  function deviceArgs(win) {
    return pointerIsMouse(win) ? ["--strip"] : [];
  }

  return { parse: parse, sameOriginUrl: sameOriginUrl, pointerIsMouse: pointerIsMouse, deviceArgs: deviceArgs };
})();
