// compare: how far two renders of the same frame are apart, in a way that forgives
// what two rasterisers may do differently and keeps what the picture shows.
//
//   const d = comparePictures(a, b, {radius: 1, channel: 6});
//   d.solid   // pixels that differ along with their whole 3 x 3 neighbourhood
//
// A pixel of one picture "differs" when no pixel of the other within `radius`
// (a square) has every channel within `channel` of it; both directions count.
// SwiftShader and Mesa place edge pixels and one-pixel lines differently, so those
// differences are thin: one or two pixels wide. Their colours agree within a few
// levels (rounding), hence the small channel tolerance. A differing pixel whose eight
// neighbours all differ too belongs to an area that differs, such as a letter,
// a cube or a colour that is not the same: `solid` counts those.
export function comparePictures(a, b, {radius = 1, channel = 6} = {}) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  const {width, height} = a;
  const differs = new Uint8Array(width * height);
  const mark = (p, q) => {
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        let near = false;
        for (let dy = -radius; dy <= radius && !near; ++dy) {
          const yy = y + dy;
          if (yy < 0 || yy >= height) continue;
          for (let dx = -radius; dx <= radius; ++dx) {
            const xx = x + dx;
            if (xx < 0 || xx >= width) continue;
            const j = (yy * width + xx) * 4;
            if (Math.abs(p.rgba[i] - q.rgba[j]) <= channel && Math.abs(p.rgba[i + 1] - q.rgba[j + 1]) <= channel &&
                Math.abs(p.rgba[i + 2] - q.rgba[j + 2]) <= channel) {
              near = true;
              break;
            }
          }
        }
        if (!near) differs[y * width + x] = 1;
      }
    }
  };
  mark(a, b);
  mark(b, a);
  let differing = 0;
  let solid = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (!differs[y * width + x]) continue;
      ++differing;
      let all = y > 0 && y < height - 1 && x > 0 && x < width - 1;
      for (let dy = -1; dy <= 1 && all; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) {
          if (!differs[(y + dy) * width + x + dx]) {
            all = false;
            break;
          }
        }
      }
      if (all) ++solid;
    }
  }
  return {differing, solid, pixels: width * height};
}
