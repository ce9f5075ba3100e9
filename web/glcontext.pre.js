// The canvas's WebGL context, and its extensions, made while the program and
// the start pack are still downloading: making one costs a few hundred milliseconds (more on a
// slow phone), and the program's first frame would otherwise spend them
// before the main menu shows. SDL asks for the same kind of context with the
// same settings when it opens its renderer, and a canvas hands back the one
// it has. Where WebGL is missing nothing is made and SDL says so as before.
(function () {
  var canvas = Module.canvas;
  if (!canvas || typeof canvas.getContext !== "function") return;
  setTimeout(function () {
    try {
      // SDL's GLES2 renderer: WebGL 1, no alpha, a depth buffer, no stencil, no antialiasing.
      var gl = canvas.getContext("webgl", { alpha: false, depth: true, stencil: false, antialias: false });
      // The extensions the runtime turns on when SDL makes its context (every
      // one the browser offers but the lose_context and debug ones), turned on
      // here: the first ask for each is what costs (70 ms of the first frame
      // at a phone's speed); the runtime's own asks then get them at once.
      if (gl) {
        (gl.getSupportedExtensions() || []).forEach(function (name) {
          if (name.indexOf("lose_context") < 0 && name.indexOf("debug") < 0) gl.getExtension(name);
        });
      }
    } catch (e) {
      // SDL will try again itself and report what it finds.
    }
  }, 0);
})();
