// A stand-in for the game's compiled program, for testing the page alone: it
// goes through the same Module hooks the real program uses (status, run
// dependencies, preRun, runtime ready, main, postRun) and logs each call the
// page makes into it as a console line starting "stub: ".
"use strict";
(function () {
  var M = window.Module;
  var files = {};
  var deps = 0;
  var started = false;
  function log(text) { console.log("stub: " + text); }

  M.addRunDependency = function () { deps += 1; };
  M.removeRunDependency = function () { deps -= 1; if (deps === 0) setTimeout(run, 0); };
  M.FS_createDataFile = function (dir, name, bytes) { files[dir + name] = bytes; };
  M._zq_web_motion = function (x, y, z) { log("motion " + [x, y, z].map(function (v) { return v.toFixed(3); }).join(" ")); };
  M._zq_web_back = function () { log("back"); };
  M._zq_web_set_visible = function (v) { log("visible " + v); };
  M.SDL2 = {};

  function run() {
    if (deps > 0 || started) return;
    started = true;
    if (M.onRuntimeInitialized) M.onRuntimeInitialized();
    var args = M.arguments || [];
    var input = files["/input.txt"];
    log("main " + JSON.stringify(args) + (input ? " input " + new TextDecoder().decode(input).trim() : ""));
    var gl = M.canvas.getContext("webgl");
    if (gl) {
      gl.clearColor(0.2, 0.6, 0.9, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    }
    (M.postRun || []).forEach(function (f) { f(); });
  }

  M.setStatus("Downloading data... (50/100)");
  M.monitorRunDependencies(1);
  setTimeout(function () {
    M.setStatus("Downloading data... (100/100)");
    M.monitorRunDependencies(0);
    (M.preRun || []).forEach(function (f) { f(); });
    run();
  }, 50);
})();
