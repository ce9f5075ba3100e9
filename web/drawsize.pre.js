// The canvas's drawing buffer is held to a full-HD screen's pixels
// (1920 x 1080, 2.07 million). SDL
// sizes it to the canvas's CSS size times the device pixel ratio, which on a
// phone with 3 pixels a CSS pixel is 3 million pixels or more, every one of
// them cleared, filled by the scale-up of the game's 640 x 960 picture and
// composited each frame: three passes over 3 million pixels are about 7 ms
// of a phone GPU's fill (1.3 billion pixels a second), most of a 120 Hz
// frame, against under 5 ms at 2 million (software WebGL, a 390 x 844 page
// at 3, single runs on a shared machine: the median frame 17 ms uncapped,
// 0.9 ms at 2.06 million pixels; such runs vary widely with the load).
// The browser stretches the canvas the last step (1.2 times on that phone);
// the texts are still drawn at the buffer's own scale, not stretched twice.
(function () {
  var MAX_PIXELS = 1920 * 1080;
  _emscripten_get_device_pixel_ratio = function () {
    var ratio = (typeof devicePixelRatio === "number" && devicePixelRatio > 0) ? devicePixelRatio : 1;
    var canvas = Module.canvas;
    var w = canvas && canvas.clientWidth || window.innerWidth || 0;
    var h = canvas && canvas.clientHeight || window.innerHeight || 0;
    if (w > 0 && h > 0 && ratio * ratio * w * h > MAX_PIXELS) ratio = Math.max(1, Math.sqrt(MAX_PIXELS / (w * h)));
    return ratio;
  };
})();
