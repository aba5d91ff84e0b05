// The page side of the engine's browser front-end (host/web_page.cpp): the frame onto the canvas.
mergeInto(LibraryManager.library, {
  // The engine loads SDL, its mixer and libcurl when it first needs them; a page has no shared
  // libraries to load, and emscripten's own stub stops the program. Not found, as on a desktop
  // without them: the engine goes on without sound or fetches, as it says.
  _dlopen_js: function (handle) {
    return 0;
  },

  // One RGB565 frame onto the page's canvas, each channel widened by repeating its top bits as
  // the screenshots do, so the canvas shows the colours a shot holds.
  quorvex_page_show: function (pixels, width, height) {
    var page = Module.quorvexPage;
    if (!page || !page.canvas) return;
    if (!page.image || page.image.width !== width || page.image.height !== height) {
      page.image = page.context.createImageData(width, height);
    }
    var out = page.image.data;
    var count = width * height;
    var first = pixels >> 1;
    for (var i = 0; i < count; i++) {
      var p = HEAPU16[first + i];
      var r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      out[i * 4] = (r << 3) | (r >> 2);
      out[i * 4 + 1] = (g << 2) | (g >> 4);
      out[i * 4 + 2] = (b << 3) | (b >> 2);
      out[i * 4 + 3] = 255;
    }
    page.context.putImageData(page.image, 0, 0);
    page.frames = (page.frames || 0) + 1;
  },
});
