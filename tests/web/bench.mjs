// bench: the page's frame time in headless Chromium next to the capture tool's.
//
//   node bench.mjs --site DIR --tools DIR [--frames N]     (./bench.sh web)
//
// At each size, widescreen, both run the piece to pass 300 (the view is full of
// cubes from about pass 200) and then time N more passes (300 by default):
// - the page: one pass run and drawn through WebGL (SwiftShader in headless
//   Chromium), finished by a one-pixel read, per animation step; mean and median;
// - the capture tool: the wall-clock time of a run of 300 + N frames less that of
//   a run of 300, over N (OSMesa drawing, the frame read back, ffmpeg encoding
//   losslessly in parallel); the median of three runs each, taken in turn.
// The page's figure is the mean; the ratio is page over capture.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchBrowser, openPage, runProgram, serveFolder} from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site'));
const tools = path.resolve(option('--tools'));
const frames = Number(option('--frames', '300'));
const kSkip = 300;
const kSizes = [[1280, 720], [1920, 1080]];

// Median wall-clock seconds of capture runs of each length, the lengths taken in
// turn so that a busy moment of the machine falls on both alike.
function captureSeconds(width, height, lengths, scratch) {
  const runs = lengths.map(() => []);
  for (let round = 0; round < 3; ++round) {
    lengths.forEach((count, i) => {
      const begin = process.hrtime.bigint();
      runProgram(path.join(tools, 'capture'), ['--size', `${width}x${height}`, '--widescreen', '--lossless',
        '--silent', '--frames', String(count), path.join(scratch, 'bench.mkv')]);
      runs[i].push(Number(process.hrtime.bigint() - begin) / 1e9);
    });
  }
  return runs.map((times) => times.sort((a, b) => a - b)[1]);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillmere-web-bench-'));
const server = await serveFolder(site);
const browser = await launchBrowser();
try {
  const {page, problems} = await openPage(browser, server.url);
  // Once untimed: the browser's GPU process, the modules and the shaders all warm up.
  await page.evaluate(() => window.quillmereTest.timeFrames(1280, 720, true, 300, 100));
  console.log(`frame time, passes ${kSkip + 1}..${kSkip + frames} of the piece, widescreen`);
  console.log('size        page (headless Chromium, WebGL)     capture tool (OSMesa)   page / capture');
  for (const [width, height] of kSizes) {
    const web = await page.evaluate((w, h, skip, n) => window.quillmereTest.timeFrames(w, h, true, skip, n),
      width, height, kSkip, frames);
    const [long, short] = captureSeconds(width, height, [kSkip + frames, kSkip], scratch);
    const capture = (long - short) * 1000 / frames;
    console.log(`${`${width}x${height}`.padEnd(11)} mean ${web.mean.toFixed(2)} ms, median ${web.median.toFixed(2)} ms` +
      `${''.padEnd(8)}${capture.toFixed(2)} ms${''.padEnd(16)}${(web.mean / capture).toFixed(2)}`);
  }
  if (problems.length) console.log('page problems:', problems);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
