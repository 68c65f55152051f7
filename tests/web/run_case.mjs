// run_case: one browser test of the web page, by name.
//
//   node run_case.mjs CASE --site DIR --tools DIR --work DIR
//
// DIR of --site is the web tree's site/ folder, --tools the native tree's tools
// (capture, xmrender), --work a folder for references and pictures that this run
// may write. Exits 0 when the case passes; says what went wrong otherwise.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {comparePictures} from './compare.mjs';
import {describeSize, kBudgetBytes, siteSize} from './site_size.mjs';
import {launchBrowser, openPage, pictureFromHook, readPng, runProgram, serveFolder, waitInPage,
  writePng} from './harness.mjs';

const args = process.argv.slice(2);
const caseName = args[0];
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error('missing ' + name);
  return path.resolve(args[i + 1]);
};
const site = option('--site');
const tools = option('--tools');
const work = option('--work');
fs.mkdirSync(work, {recursive: true});

// Passes compared with the capture tool's stills, at 640 x 480 without the
// widescreen flag and at 1280 x 720 with it: the text's first letters coming
// in, and words further on.
const kStills = [
  {pass: 150, width: 640, height: 480, widescreen: false},
  {pass: 1200, width: 640, height: 480, widescreen: false},
  {pass: 4000, width: 640, height: 480, widescreen: false},
  {pass: 2500, width: 1280, height: 720, widescreen: true},
];
// Pixels that may differ together with their whole neighbourhood. Two correct
// renders differ only in thin edges and lines (none such); one cube moved by one
// unit at 640 x 480 gives about three hundred.
const kMostSolidPixels = 60;
const kSoundFrames = 44100 * 4;

function stillFile(s) {
  const tag = `${s.width}x${s.height}${s.widescreen ? '-wide' : ''}`;
  return path.join(work, `stills-${tag}-frame-${String(s.pass).padStart(6, '0')}.png`);
}

function soundReferenceFile() {
  return path.join(work, 'sound-first-4s.wav');
}

// The 16-bit samples of a WAV file's data chunk.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString('latin1', 0, 4), 'RIFF');
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'data') return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
    at += 8 + size + (size & 1);
  }
  throw new Error(file + ' has no data chunk');
}

async function withPage(query, body) {
  const server = await serveFolder(site);
  const browser = await launchBrowser();
  try {
    const {page, problems} = await openPage(browser, server.url + (query || ''));
    await body(page, problems);
    assert.deepEqual(problems, [], 'the page reported problems');
  } finally {
    await browser.close();
    server.close();
  }
}

const startPiece = async (page) => {
  await page.click('#start');
  await waitInPage(page, () => window.quillmereTest.state().passes > 20, 60000, 'the first passes');
};

// Pixels of the live canvas that are not black.
const litPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('scene');
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  const data = context.getImageData(0, 0, copy.width, copy.height).data;
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 0) ++lit;
  return lit;
});

async function renderPass(page, s, fault) {
  const result = await page.evaluate((s, fault) => window.quillmereTest.renderPass(s.pass, {
    width: s.width, height: s.height, widescreen: s.widescreen, fault}), s, fault);
  return {picture: pictureFromHook(result), detail: result.detail};
}

const cases = {
  // References from the native tree: the capture tool's stills and xmrender's sound.
  async references() {
    const groups = new Map();
    for (const s of kStills) {
      const key = `${s.width}x${s.height}${s.widescreen ? '-wide' : ''}`;
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(s);
    }
    for (const [key, list] of groups) {
      const last = Math.max(...list.map((s) => s.pass));
      const output = path.join(work, `stills-${key}.mkv`);
      runProgram(path.join(tools, 'capture'), ['--size', key.replace('-wide', ''),
        ...(key.endsWith('-wide') ? ['--widescreen'] : []), '--lossless', '--silent', '--frames', String(last),
        '--stills', list.map((s) => s.pass).sort((a, b) => a - b).join(','), output]);
      fs.rmSync(output, {force: true});
      for (const s of list) assert.ok(fs.existsSync(stillFile(s)), 'no still ' + stillFile(s));
    }
    runProgram(path.join(tools, 'xmrender'), [path.join(tools, '..', 'music', 'quillmere.xm'), soundReferenceFile(),
      '--seconds', '4']);
  },

  // Page, scripts and both modules (the song inside), gzipped as a server sends them.
  async size_budget() {
    const size = siteSize(site);
    console.log(describeSize(size));
    for (const name of ['index.html', 'page.js', 'quillmere.js', 'quillmere.wasm', 'player.wasm', 'player_worklet.js']) {
      assert.ok(size.files.some((f) => f.name === name), 'the site has no ' + name);
    }
    assert.ok(size.gzipped <= kBudgetBytes, `${size.gzipped} bytes gzipped, over ${kBudgetBytes}`);
  },

  // The page as it first shows: the dialog's choices, no console error; Start runs the piece.
  async page_loads() {
    await withPage('', async (page) => {
      const texts = await page.$$eval('#resolution option', (options) => options.map((o) => o.textContent));
      assert.equal(texts.length, 11);
      assert.equal(texts[0], '640 x 480 x 32');
      assert.equal(texts[10], '1920 x 1200 x 32');
      const before = await page.evaluate(() => window.quillmereTest.state());
      assert.equal(before.running, false);
      await startPiece(page);
      // The first letter comes into view after about 110 passes.
      await waitInPage(page, () => window.quillmereTest.state().passes > 160, 30000, 'pass 160');
      const state = await page.evaluate(() => window.quillmereTest.state());
      assert.equal(state.running, true);
      assert.equal(state.loadingShown, false, 'the loading screen is still up');
      assert.deepEqual(state.loadingDuringBuild, [176, 208, 240, 255], 'the full bar was not up during the build');
      console.log(`the scene took ${state.buildMilliseconds.toFixed(0)} ms to build`);
      assert.equal(state.audio, 'worklet');
      assert.equal(state.audioState, 'running');
      assert.ok(await litPixels(page) > 1000, 'the canvas shows no cubes');
    });
  },

  // The resolution list sets the canvas and the widescreen box as the dialog does.
  async resolutions() {
    await withPage('', async (page) => {
      const choose = async (index) => {
        await page.select('#resolution', await page.$$eval('#resolution option', (o, i) => o[i].value, index));
        return page.evaluate(() => window.quillmereTest.state());
      };
      const table = [[0, 640, 480, false], [5, 1280, 720, false], [6, 1360, 768, true], [10, 1920, 1200, true],
        [2, 1024, 768, false]];
      for (const [index, width, height, widescreen] of table) {
        const state = await choose(index);
        assert.deepEqual(state.canvas, [width, height], 'canvas of entry ' + index);
        assert.equal(state.widescreen, widescreen, 'widescreen box of entry ' + index);
      }
      // Ticked by hand, then the selection changes: the box follows the new entry again.
      await page.click('#widescreen');
      assert.equal((await page.evaluate(() => window.quillmereTest.state())).widescreen, true);
      assert.equal((await choose(3)).widescreen, false);
    });
  },

  // The loading screen's colours and layout, at 640 x 480.
  async loading_screen() {
    await withPage('', async (page) => {
      const probe = (progress) => page.evaluate((progress) => {
        const canvas = document.createElement('canvas');
        canvas.width = 640;
        canvas.height = 480;
        const context = canvas.getContext('2d');
        drawLoadingScreen(context, 640, 480, progress);
        const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
        let white = 0;
        const text = context.getImageData(161, 221, 318, 44).data;
        for (let i = 0; i < text.length; i += 4) if (text[i] === 255 && text[i + 1] === 255 && text[i + 2] === 255) ++white;
        return {corner: at(0, 0), ground: at(5, 5), barStart: at(75, 371), barMiddle: at(400, 371),
          barEnd: at(565, 371), barOutline: at(300, 367), past: at(575, 371), white};
      }, progress);
      const full = await probe(200);
      assert.deepEqual(full.corner, [0, 0, 0], 'the outline of the ground');
      assert.deepEqual(full.ground, [44, 48, 69]);
      assert.deepEqual(full.barStart, [176, 208, 240]);
      assert.deepEqual(full.barEnd, [176, 208, 240]);
      assert.deepEqual(full.barOutline, [0, 0, 0]);
      assert.deepEqual(full.past, [44, 48, 69]);
      assert.ok(full.white > 500, 'the text "wait while loading..." is missing');
      const half = await probe(100);
      assert.deepEqual(half.barStart, [176, 208, 240]);
      assert.deepEqual(half.barMiddle, [48, 80, 112], 'the empty part of the bar');
    });
  },

  // Pass N in the page against the capture tool's still of pass N.
  async picture_matches_capture() {
    await withPage('', async (page) => {
      for (const s of kStills) {
        const still = readPng(stillFile(s));
        const {picture} = await renderPass(page, s, null);
        const d = comparePictures(picture, still);
        console.log(`pass ${s.pass} at ${s.width}x${s.height}${s.widescreen ? ' widescreen' : ''}: ` +
          `${d.differing} pixels differ, ${d.solid} of them in areas`);
        if (d.solid > kMostSolidPixels) {
          writePng(path.join(work, `page-pass-${s.pass}-${s.width}x${s.height}.png`), picture);
        }
        assert.ok(d.solid <= kMostSolidPixels, `pass ${s.pass} differs from the still in ${d.solid} pixels of areas`);
      }
    });
  },

  // The same comparison fails on the next pass, a wrong letter, colours 10 degrees
  // off in hue and one cube moved by one unit.
  async picture_faults_are_caught() {
    await withPage('', async (page) => {
      const s = kStills[1];
      const still = readPng(stillFile(s));
      // One pass later: the text 0.75 units further left, every colour one cube on.
      const next = await renderPass(page, Object.assign({}, s, {pass: s.pass + 1}), null);
      const planted = [['the next pass', next.picture, still]];
      for (const fault of ['letter', 'colour', 'cube']) {
        const made = await renderPass(page, s, fault);
        planted.push([`${fault} ${JSON.stringify(made.detail)}`, made.picture, still]);
      }
      for (const [what, a, b] of planted) {
        const d = comparePictures(a, b);
        console.log(`${what}: ${d.solid} pixels of areas differ`);
        assert.ok(d.solid > kMostSolidPixels, `${what} went unnoticed (${d.solid} pixels)`);
      }
    });
  },

  // The player's first four seconds in the page equal xmrender's, sample for sample.
  async sound_worklet() {
    await compareSound('', 'worklet');
  },

  async sound_script_processor() {
    await compareSound('?audio=script', 'script');
  },

  // 62.5 passes a second from the page's clock, at most four in one animation
  // frame; after the page stalls it carries on without catching up.
  async pacing() {
    await withPage('', async (page) => {
      await startPiece(page);
      const state = () => page.evaluate(() => window.quillmereTest.state());
      const a = await state();
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const b = await state();
      const rate = (b.passes - a.passes) / ((b.now - a.now) / 1000);
      console.log(`${rate.toFixed(1)} passes a second over ${b.framesWithPasses - a.framesWithPasses} frames`);
      assert.ok(b.passes <= b.duePasses, `${b.passes} passes run, only ${b.duePasses} due`);
      assert.ok(rate <= 64 && rate >= 40, `${rate} passes a second`);
      // A second in which the page cannot draw, then a few frames.
      await page.evaluate(() => {
        const end = performance.now() + 1000;
        while (performance.now() < end) { /* the page stalls */ }
      });
      await new Promise((resolve) => setTimeout(resolve, 200));
      const c = await state();
      assert.ok(c.mostPassesInAFrame <= 4, `${c.mostPassesInAFrame} passes in one frame`);
      const afterStall = c.passes - b.passes;
      const expectedWithoutStall = Math.round((c.now - b.now) / 16);
      console.log(`${afterStall} passes in ${(c.now - b.now).toFixed(0)} ms around the stall (a burst: ${expectedWithoutStall})`);
      assert.ok(afterStall < expectedWithoutStall - 40, 'the page caught up on the stall in a burst');
    });
  },

  // Fullscreen from its button; Escape leaves it and stops the piece; a second run starts afresh.
  async controls() {
    await withPage('', async (page) => {
      await page.click('#fullscreen');
      await waitInPage(page, () => window.quillmereTest.state().fullscreen, 10000, 'fullscreen');
      await startPiece(page);
      let state = await page.evaluate(() => window.quillmereTest.state());
      assert.equal(state.fullscreen, true);
      assert.equal(state.running, true);
      await page.keyboard.press('Escape');
      await waitInPage(page, () => !window.quillmereTest.state().fullscreen, 10000, 'leaving fullscreen');
      state = await page.evaluate(() => window.quillmereTest.state());
      assert.equal(state.running, false, 'Escape did not stop the piece');
      assert.equal(state.stopped.length, 1);
      // Not in fullscreen, Escape stops it all the same.
      await startPiece(page);
      await page.keyboard.press('Escape');
      state = await page.evaluate(() => window.quillmereTest.state());
      assert.equal(state.running, false);
      assert.equal(state.stopped.length, 2);
      assert.ok(state.stopped[1].passes > 20);
    });
  },
};

async function compareSound(query, kind) {
  const reference = wavSamples(soundReferenceFile());
  assert.equal(reference.length, 2 * kSoundFrames, 'xmrender wrote another length');
  await withPage(query, async (page) => {
    await startPiece(page);
    await waitInPage(page, () => window.quillmereTest.capturedSamples().then((s) => s.frames >= 44100 * 4),
      30000, 'four seconds of sound');
    const got = await page.evaluate(() => window.quillmereTest.capturedSamples());
    assert.equal(got.audio, kind);
    const bytes = Buffer.from(got.samples, 'base64');
    const samples = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
    assert.equal(samples.length, reference.length);
    let first = -1;
    for (let i = 0; i < samples.length && first < 0; ++i) if (samples[i] !== reference[i]) first = i;
    assert.equal(first, -1, `sample ${first} differs: ${samples[first]} in the page, ${reference[first]} from xmrender`);
    let loud = 0;
    for (const v of samples) if (Math.abs(v) > 1000) ++loud;
    assert.ok(loud > 1000, 'the first four seconds are nearly silent');
  });
}

if (!cases[caseName]) {
  console.error(`run_case: no case '${caseName}' (${Object.keys(cases).join(', ')})`);
  process.exit(2);
}
cases[caseName]().then(() => {
  console.log(`${caseName}: passed`);
}, (error) => {
  console.error(`${caseName}: FAILED\n${error.stack || error}`);
  process.exit(1);
});
