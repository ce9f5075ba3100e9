// The game service for the page, when the site's own configuration names one:
// config.json beside the page, {"online": "/api/"} (relative to the page, or
// an https address). Nothing of the page's own address (its parameters) can
// name the service, so a link cannot send a player's password elsewhere.
// Then Module.zqOnline carries the game's requests out with fetch (no
// cookies, no redirects followed) and shows the service's sign-in as an HTML
// form over the canvas, so a phone's keyboard and password managers work.
"use strict";

var ZqOnline = (function () {
  var TIMEOUT_MS = 15000;
  var MAX_ANSWER_CHARS = 1 << 20;
  var module = null;
  var dialog = null;

  // Asked for as the page loads, beside the program's download: asked from
  // preRun, which waits for the program, it cost a round trip before the
  // game's first frame (160 ms on a phone's link). Settled either way, so a
  // failure waits for preRun to say it.
  var configAnswer = fetch("config.json", { credentials: "same-origin", cache: "no-store", redirect: "error" })
    .then(function (response) {
      if (response.status === 404) return null;
      if (!response.ok) throw new Error("the server answered " + response.status);
      return response.json();
    })
    .then(function (config) { return { config: config }; }, function (e) { return { error: e }; });

  // The site's configuration, before main(): Module.zqOnlineBase, or nothing.
  function preRun(m) {
    module = m;
    m.zqOnline = { fetch: send, showForm: showForm, formBusy: formBusy, closeForm: closeForm };
    m.addRunDependency("zq-online");
    configAnswer
      .then(function (answer) {
        if (answer.error) throw answer.error;
        return answer.config;
      })
      .then(function (config) {
        var online = config && config.online;
        if (online === undefined || online === null || online === "") return;
        if (typeof online !== "string") throw new Error("\"online\" is not a text");
        var url = new URL(online, location.href);
        if (url.origin !== location.origin && url.protocol !== "https:")
          throw new Error("the service must be on this site or on https");
        if (url.search || url.hash || url.username || url.password) throw new Error("the address has more than a path");
        var base = url.href;
        if (base.charAt(base.length - 1) !== "/") base += "/";
        m.zqOnlineBase = base;
        console.log("page: the game service is at " + base);
      })
      .catch(function (e) {
        console.warn("page: config.json not used (" + (e && e.message ? e.message : e) + "); no game service");
      })
      .then(function () { m.removeRunDependency("zq-online"); });
  }

  function answer(id, status, body, retryAfter, error) {
    module.ccall("zq_web_online_answer", null, ["number", "number", "string", "number", "string"],
                 [id, status, body, retryAfter, error]);
  }

  function send(id, method, url, body, token) {
    var headers = { "Accept": "application/json" };
    if (token) headers["Authorization"] = "Bearer " + token;
    var init = { method: method, headers: headers, credentials: "omit", redirect: "error", cache: "no-store" };
    if (method === "POST" || method === "PUT") {
      headers["Content-Type"] = "application/json";
      init.body = body;
    }
    var controller = typeof AbortController === "function" ? new AbortController() : null;
    var timer = 0;
    if (controller) {
      init.signal = controller.signal;
      timer = setTimeout(function () { controller.abort(); }, TIMEOUT_MS);
    }
    fetch(url, init)
      .then(function (response) {
        var retry = parseInt(response.headers.get("Retry-After") || "0", 10) || 0;
        return response.text().then(function (text) {
          if (text.length > MAX_ANSWER_CHARS) throw new Error("the answer is too big");
          return [response.status, text, retry];
        });
      })
      .then(function (r) { clearTimeout(timer); answer(id, r[0], r[1], r[2], ""); },
            function (e) { clearTimeout(timer); answer(id, 0, "", 0, String(e && e.message ? e.message : e)); });
  }

  // --- the sign-in form ----------------------------------------------------

  function style() {
    var css = document.createElement("style");
    css.textContent =
      "#online-signin{position:fixed;inset:0;display:flex;align-items:center;justify-content:center;" +
      "background:rgba(0,0,0,.66);z-index:50;font:16px/1.35 system-ui,sans-serif;touch-action:manipulation}" +
      "#online-signin[hidden]{display:none}" +
      "#online-signin form{background:#f6f6f6;color:#282828;width:min(86vw,340px);border-radius:6px;overflow:hidden;" +
      "box-shadow:0 4px 24px rgba(0,0,0,.4)}" +
      "#online-signin h2{margin:0;padding:12px 16px;background:#206e48;color:#fff;font-size:18px;text-align:center}" +
      "#online-signin .fields{padding:14px 16px 4px}" +
      "#online-signin label{display:block;font-size:13px;margin:8px 0 4px}" +
      "#online-signin input{box-sizing:border-box;width:100%;font-size:16px;padding:8px;border:1px solid #bebebe;border-radius:3px}" +
      "#online-signin input:focus{outline:2px solid #206e48;border-color:#206e48}" +
      "#online-signin .error{color:#a11;min-height:1.35em;margin:8px 0 0;font-size:14px}" +
      "#online-signin .busy{margin:8px 0 0;font-size:14px}" +
      "#online-signin .buttons{display:flex;gap:8px;padding:10px 16px 16px;flex-wrap:wrap}" +
      "#online-signin button{flex:1 1 40%;font-size:15px;padding:10px 6px;border:0;border-radius:3px;background:#206e48;color:#fff}" +
      "#online-signin button.cancel{flex-basis:100%;background:#777}" +
      "#online-signin button:disabled{opacity:.5}";
    document.head.appendChild(css);
  }

  function build() {
    style();
    dialog = document.createElement("div");
    dialog.id = "online-signin";
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    dialog.hidden = true;
    dialog.innerHTML =
      '<form method="post" action="#" autocomplete="on" novalidate>' +
      '<h2 id="online-title"></h2><div class="fields">' +
      '<label for="online-name" id="online-name-label"></label>' +
      '<input id="online-name" name="username" autocomplete="username" autocapitalize="none" spellcheck="false" maxlength="24" required>' +
      '<label for="online-password" id="online-password-label"></label>' +
      '<input id="online-password" name="password" type="password" autocomplete="current-password" maxlength="128" required>' +
      '<p class="error" id="online-error" role="alert"></p><p class="busy" id="online-busy" hidden></p></div>' +
      '<div class="buttons"><button type="button" id="online-create"></button>' +
      '<button type="submit" id="online-signin-button"></button>' +
      '<button type="button" class="cancel" id="online-cancel"></button></div></form>';
    document.body.appendChild(dialog);
    var form = dialog.querySelector("form");
    // The game's own keys (SDL listens on the window) never see what is typed here.
    ["keydown", "keyup", "keypress"].forEach(function (type) {
      dialog.addEventListener(type, function (event) {
        event.stopPropagation();
        if (type === "keydown" && event.key === "Escape") {
          event.preventDefault();
          act(0);
        }
      });
    });
    ["pointerdown", "pointerup", "mousedown", "mouseup", "touchstart", "touchend", "click"].forEach(function (type) {
      dialog.addEventListener(type, function (event) { event.stopPropagation(); });
    });
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      act(1);
    });
    document.getElementById("online-create").addEventListener("click", function () { act(2); });
    document.getElementById("online-cancel").addEventListener("click", function () { act(0); });
  }

  function act(action) {
    var name = document.getElementById("online-name").value;
    var password = document.getElementById("online-password");
    var secret = password.value;
    password.value = "";
    module.ccall("zq_web_online_form", null, ["number", "string", "string"], [action, name, action ? secret : ""]);
    secret = "";
  }

  function setButtons(disabled) {
    ["online-create", "online-signin-button", "online-cancel"].forEach(function (id) {
      document.getElementById(id).disabled = disabled;
    });
  }

  function showForm(t) {
    if (!dialog) build();
    dialog.setAttribute("lang", t.lang);
    document.getElementById("online-title").textContent = t.title;
    document.getElementById("online-name-label").textContent = t.nameLabel;
    document.getElementById("online-password-label").textContent = t.passwordLabel;
    document.getElementById("online-signin-button").textContent = t.signIn;
    document.getElementById("online-create").textContent = t.create;
    document.getElementById("online-cancel").textContent = t.cancel;
    document.getElementById("online-error").textContent = t.error;
    document.getElementById("online-busy").hidden = true;
    var name = document.getElementById("online-name");
    if (t.name || !name.value) name.value = t.name;
    setButtons(false);
    dialog.hidden = false;
    (name.value ? document.getElementById("online-password") : name).focus();
  }

  function formBusy(text) {
    if (!dialog) return;
    var busy = document.getElementById("online-busy");
    busy.textContent = text;
    busy.hidden = false;
    document.getElementById("online-error").textContent = "";
    setButtons(true);
  }

  function closeForm() {
    if (!dialog || dialog.hidden) return;
    dialog.hidden = true;
    document.getElementById("online-password").value = "";
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.focus();
  }

  return { preRun: preRun };
})();
