// The canvas's WebGL context, made while the program and the start pack are
// still downloading: making one costs a few hundred milliseconds (more on a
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
      canvas.getContext("webgl", { alpha: false, depth: true, stencil: false, antialias: false });
    } catch (e) {
      // SDL will try again itself and report what it finds.
    }
  }, 0);
})();
