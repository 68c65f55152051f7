// loading_screen: the screen shown while the colour wheel builds, on a 2D canvas.
//
//   drawLoadingScreen(context2d, width, height, progress)   // progress 0..200
//
// The same picture as the Windows program's GDI loading screen: a dark ground,
// "wait while loading..." in white 44-pixel Arial and the bar, each rectangle with
// the one-pixel black outline of GDI's default pen. Every position is worked out
// in 32-bit integers with arithmetic shifts, as there. Nothing is remembered
// between calls: each one redraws the whole screen from its value.

// GDI's Rectangle: the outline on the rectangle's own edge pixels, the fill inside.
function gdiRectangle(context, left, top, right, bottom, fill) {
  if (right <= left || bottom <= top) return;
  context.fillStyle = '#000';
  context.fillRect(left, top, right - left, bottom - top);
  if (right - left > 2 && bottom - top > 2) {
    context.fillStyle = fill;
    context.fillRect(left + 1, top + 1, right - left - 2, bottom - top - 2);
  }
}

function drawLoadingScreen(context, width, height, progress) {
  const w = width | 0;
  const h = height | 0;
  const barBottom = Math.imul(h, 200) >> 8;
  const barTop = barBottom - 8;
  const barLeft = Math.imul(w, 28) >> 8;
  gdiRectangle(context, 0, 0, w, h, 'rgb(44, 48, 69)');
  // A GDI font height of 44 is the character cell: Arial's ascent and descent, 2288
  // units of its 2048-unit em.
  context.font = Math.round((44 * 2048) / 2288) + 'px Arial, "Liberation Sans", Helvetica, sans-serif';
  context.textBaseline = 'top';
  context.textAlign = 'left';
  context.fillStyle = '#fff';
  // The cell's top is the text's top: the em box starts 240 units (the internal leading) lower.
  context.fillText('wait while loading...', (w - 318) >> 1, ((h - 38) >> 1) + Math.round((44 * 240) / 2288));
  gdiRectangle(context, barLeft, barTop, Math.imul(w, 228) >> 8, barBottom, 'rgb(48, 80, 112)');
  gdiRectangle(context, barLeft, barTop, Math.imul((progress | 0) + 28, w) >> 8, barBottom, 'rgb(176, 208, 240)');
}
