// page: the piece in a browser, in place of the Windows program's dialog and main loop.
//
// The bar offers the dialog's eleven resolutions (the canvas gets that size and
// so that aspect) and its "Widescreen?" box, with the same preselection: the
// entry of the screen's own size, else the first, and the box ticked for every
// entry past 1280 x 720. Fullscreen asks the browser for it; Start builds the scene
// behind the loading screen and starts the piece and its sound (browsers allow
// sound only after such a gesture). Escape, and leaving fullscreen while the
// piece runs, stop it; Start runs it again from its beginning, in a new instance.
//
// Pacing: 62.5 passes a second from the page's clock (performance.now). Each
// animation frame runs the passes that have come due since the last one, at most
// four; past that the backlog is dropped, so a stalled tab does not burst. Only the
// last pass of a frame is drawn. The sound runs on its own clock and is never
// consulted: pictures and music start together and each keeps its own time.
//
// window.quillmereTest holds the hooks that the browser tests and the benchmark use.
'use strict';

const kResolutions = [
  [640, 480], [800, 600], [1024, 768], [1152, 864], [1200, 800], [1280, 720],
  [1360, 768], [1600, 900], [1680, 1050], [1920, 1080], [1920, 1200],
];
const kPassMilliseconds = 16;
const kMostPassesPerFrame = 4;
const kGlOptions = {alpha: false, depth: true, stencil: false, antialias: false, preserveDrawingBuffer: true};

const pieceElement = document.getElementById('piece');
const stageElement = document.getElementById('stage');
const sceneCanvas = document.getElementById('scene');
const loadingCanvas = document.getElementById('loading');
const resolutionList = document.getElementById('resolution');
const widescreenBox = document.getElementById('widescreen');
const fullscreenButton = document.getElementById('fullscreen');
const startButton = document.getElementById('start');

let sceneWasm = null;   // Promise of the compiled scene module, fetched once
let playerWasm = null;  // Promise of the compiled player module
let run = null;         // the piece while it runs
let runNumber = 0;

function compiled(url) {
  return fetch(url).then((response) => {
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
}

// A new instance of the scene's module drawing with the given WebGL context.
async function makeScene(gl, report) {
  if (!sceneWasm) sceneWasm = compiled('quillmere.wasm');
  const module = await sceneWasm;
  return createQuillmereScene({
    qmGl: gl,
    qmReport: report,
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    },
  });
}

// Copies a text into the scene's memory, zero-terminated; 0 for none.
function textInScene(scene, text) {
  if (text == null) return 0;
  const bytes = new TextEncoder().encode(text);
  const address = scene._malloc(bytes.length + 1);
  scene.HEAPU8.set(bytes, address);
  scene.HEAPU8[address + bytes.length] = 0;
  return address;
}

function sceneText(scene) {
  const start = scene._webSceneText();
  let end = start;
  while (scene.HEAPU8[end] !== 0) ++end;
  return String.fromCharCode(...scene.HEAPU8.subarray(start, end));
}

// ---- the bar ----

function fillResolutions() {
  for (const [w, h] of kResolutions) {
    const option = document.createElement('option');
    option.textContent = w + ' x ' + h + ' x 32';
    resolutionList.appendChild(option);
  }
  const screenWidth = window.screen.width * (window.devicePixelRatio || 1);
  const screenHeight = window.screen.height * (window.devicePixelRatio || 1);
  let chosen = kResolutions.findIndex(([w, h]) => w === screenWidth && h === screenHeight);
  if (chosen < 0) chosen = 0;
  resolutionList.selectedIndex = chosen;
  widescreenBox.checked = chosen > 5;
  resolutionList.addEventListener('change', () => {
    widescreenBox.checked = resolutionList.selectedIndex > 5;
    chosenSize();
  });
}

function chosenSize() {
  const [w, h] = kResolutions[Math.max(0, resolutionList.selectedIndex)];
  for (const canvas of [sceneCanvas, loadingCanvas]) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  fitCanvases();
  return [w, h];
}

// The canvases keep their pixel size and aspect; CSS scales them to fit the stage.
function fitCanvases() {
  const boxWidth = stageElement.clientWidth;
  const boxHeight = stageElement.clientHeight;
  const scale = Math.min(boxWidth / sceneCanvas.width, boxHeight / sceneCanvas.height);
  const width = Math.max(1, Math.floor(sceneCanvas.width * scale));
  const height = Math.max(1, Math.floor(sceneCanvas.height * scale));
  for (const canvas of [sceneCanvas, loadingCanvas]) {
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((boxWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((boxHeight - height) / 2) + 'px';
  }
}

function requestFullscreen() {
  if (document.fullscreenElement || !pieceElement.requestFullscreen) return Promise.resolve();
  return pieceElement.requestFullscreen().catch(() => {});
}

// ---- sound ----

// Made inside the Start click, so the browser lets it play.
function openAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    return new Context({sampleRate: 44100, latencyHint: 'playback'});
  } catch (error) {
    return new Context();
  }
}

// The player in the audio thread, or where that is missing (a page served without
// a secure context has no audioWorklet) a ScriptProcessor on the main thread.
async function startPlayer(context, forceFallback) {
  // A context at another rate would play the music at the wrong speed and pitch.
  if (context.sampleRate !== 44100) throw new Error('this browser gave an audio context of ' + context.sampleRate + ' Hz');
  if (!playerWasm) playerWasm = compiled('player.wasm');
  const module = await playerWasm;
  if (!forceFallback && context.audioWorklet && window.AudioWorkletNode) {
    try {
      await context.audioWorklet.addModule('player_worklet.js');
      const node = new AudioWorkletNode(context, 'quillmere-player',
        {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2], processorOptions: {module}});
      const ready = await new Promise((resolve) => {
        node.port.onmessage = (event) => resolve(event.data);
      });
      if (ready.ready) {
        return {
          kind: 'worklet',
          node,
          captured() {
            return new Promise((resolve) => {
              node.port.onmessage = (event) => {
                if (event.data.captured) resolve(event.data.captured);
              };
              node.port.postMessage('captured');
            });
          },
        };
      }
      console.warn('quillmere: the audio worklet could not start the player (' + ready.error + ')');
    } catch (error) {
      console.warn('quillmere: no audio worklet (' + error + '); using a ScriptProcessor');
    }
  }
  const engine = makePlayerEngine(await WebAssembly.instantiate(module, {}));
  const node = context.createScriptProcessor(2048, 0, 2);
  node.onaudioprocess = (event) => {
    engine.render(event.outputBuffer.getChannelData(0), event.outputBuffer.getChannelData(1));
  };
  return {kind: 'script', node, captured: () => Promise.resolve(engine.captured())};
}

// ---- the run ----

function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

async function start() {
  if (run) return;
  const number = ++runNumber;
  const [width, height] = chosenSize();
  const widescreen = widescreenBox.checked;
  const audio = openAudio();
  if (audio && audio.state === 'suspended') audio.resume();
  const forceFallback = new URLSearchParams(location.search).get('audio') === 'script';
  run = {number, width, height, widescreen, audio, player: null, scene: null, passes: 0, clockStart: 0,
         frame: 0, firstFrameShown: false, framesWithPasses: 0, mostPassesInAFrame: 0};
  pieceElement.classList.add('running');
  startButton.disabled = true;

  // The loading screen, on its own canvas over the scene's.
  const loading = loadingCanvas.getContext('2d');
  const drawLoading = (progress) => drawLoadingScreen(loading, width, height, progress);
  loadingCanvas.style.display = 'block';
  fitCanvases();
  // The scene reports 0 and then 200 before it builds anything, so the build shows
  // the full bar; it is drawn here first because nothing reaches the screen while
  // the build runs.
  drawLoading(200);
  try {
    const gl = sceneCanvas.getContext('webgl', kGlOptions);
    if (!gl) throw new Error('this browser gives no WebGL context');
    // The viewport of a window's context is its client area when it was made;
    // this canvas may have changed size since its context was made.
    gl.viewport(0, 0, width, height);
    const scenePromise = makeScene(gl, drawLoading);
    const playerPromise = audio ? startPlayer(audio, forceFallback).catch((error) => {
      console.warn('quillmere: the piece plays without sound (' + error + ')');
      return null;
    }) : Promise.resolve(null);
    const scene = await scenePromise;
    await nextFrame();
    await nextFrame();
    if (!run || run.number !== number) return;
    // What the viewer sees while the wheel builds: kept for the tests.
    run.loadingDuringBuild = loadingCanvas.style.display === 'block'
      ? Array.from(loading.getImageData((Math.imul(width, 28) >> 8) + 2, (Math.imul(height, 200) >> 8) - 4, 1, 1).data)
      : null;
    const buildStart = performance.now();
    if (!scene._webSceneInit(width, height, widescreen ? 1 : 0, 0)) throw new Error('the scene could not be built');
    run.buildMilliseconds = performance.now() - buildStart;
    run.scene = scene;
    run.player = await playerPromise;
    if (!run || run.number !== number) return;
  } catch (error) {
    console.error('quillmere: ' + error);
    stop();
    return;
  }
  // Pictures and music start together: pass 1 is due now.
  if (run.player) run.player.node.connect(run.audio.destination);
  run.clockStart = performance.now();
  runDuePasses(run.clockStart);
  run.frame = requestAnimationFrame(onFrame);
}

function runDuePasses(now) {
  const due = Math.floor((now - run.clockStart) / kPassMilliseconds) + 1;
  let count = due - run.passes;
  if (count > kMostPassesPerFrame) {
    // A stalled tab: carry on from here instead of catching up.
    run.clockStart += (count - kMostPassesPerFrame) * kPassMilliseconds;
    count = kMostPassesPerFrame;
  }
  if (count <= 0) return;
  run.scene._webRunPasses(count);
  run.passes += count;
  run.framesWithPasses += 1;
  run.mostPassesInAFrame = Math.max(run.mostPassesInAFrame, count);
  if (!run.firstFrameShown) {
    run.firstFrameShown = true;
    loadingCanvas.style.display = 'none';
  }
}

function onFrame(now) {
  if (!run) return;
  runDuePasses(Math.max(now, performance.now()));
  run.frame = requestAnimationFrame(onFrame);
}

function stop() {
  if (!run) return;
  const ending = run;
  run = null;
  cancelAnimationFrame(ending.frame);
  if (ending.player) ending.player.node.disconnect();
  if (ending.audio) ending.audio.close().catch(() => {});
  loadingCanvas.style.display = 'none';
  pieceElement.classList.remove('running');
  startButton.disabled = false;
  stopped.push({passes: ending.passes, audio: ending.player ? ending.player.kind : 'none'});
}
const stopped = [];

document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape') return;
  if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
  stop();
});
document.addEventListener('fullscreenchange', () => {
  fitCanvases();
  // Browsers take Escape in fullscreen for themselves: leaving fullscreen while
  // the piece runs is that same Escape.
  if (!document.fullscreenElement && run && run.wasFullscreen) stop();
  else if (run) run.wasFullscreen = !!document.fullscreenElement;
});
window.addEventListener('resize', fitCanvases);
fullscreenButton.addEventListener('click', () => {
  requestFullscreen().then(() => {
    if (run) run.wasFullscreen = !!document.fullscreenElement;
  });
});
startButton.addEventListener('click', () => {
  start();
  if (document.fullscreenElement && run) run.wasFullscreen = true;
});

fillResolutions();
chosenSize();

// ---- hooks for the browser tests and the benchmark ----

function readCanvas(gl, width, height) {
  const pixels = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  // GL's rows run bottom up; pictures top down.
  const flipped = new Uint8Array(pixels.length);
  const row = width * 4;
  for (let y = 0; y < height; ++y) flipped.set(pixels.subarray((height - 1 - y) * row, (height - y) * row), y * row);
  return flipped;
}

function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// A scene on a canvas of its own, built with an optional text and run to pass `pass`.
async function sceneAtPass(width, height, widescreen, pass, text, fault, cube) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const gl = canvas.getContext('webgl', kGlOptions);
  const scene = await makeScene(gl, null);
  if (!scene._webSceneInit(width, height, widescreen ? 1 : 0, textInScene(scene, text))) {
    throw new Error('the scene could not be built');
  }
  if (fault) scene._webSetFault(fault, cube || 0);
  scene._webRunPasses(pass);
  return {scene, gl, canvas};
}

window.quillmereTest = {
  state() {
    return {
      running: !!run,
      passes: run ? run.passes : 0,
      // Passes due by the page's clock now (past any backlog dropped after a stall).
      duePasses: run && run.clockStart ? Math.floor((performance.now() - run.clockStart) / kPassMilliseconds) + 1 : 0,
      framesWithPasses: run ? run.framesWithPasses : 0,
      // The loading bar's colour just inside its left end as the build began; the build's time.
      loadingDuringBuild: run ? run.loadingDuringBuild : null,
      buildMilliseconds: run ? run.buildMilliseconds : 0,
      mostPassesInAFrame: run ? run.mostPassesInAFrame : 0,
      now: performance.now(),
      audio: run && run.player ? run.player.kind : 'none',
      audioState: run && run.audio ? run.audio.state : 'none',
      fullscreen: !!document.fullscreenElement,
      loadingShown: loadingCanvas.style.display === 'block',
      canvas: [sceneCanvas.width, sceneCanvas.height],
      widescreen: widescreenBox.checked,
      stopped: stopped.slice(),
    };
  },

  // Pass `pass` (from 1) of a fresh scene, as top-down RGBA in base64. Faults for
  // showing that a comparison notices them: 'colour' (every hue turned by 10 degrees), 'cube'
  // (the cube drawn nearest the middle of the view moved one unit right), 'letter'
  // (the letter nearest the middle replaced by another of the same width).
  async renderPass(pass, options) {
    const o = Object.assign({width: 640, height: 480, widescreen: false, fault: null}, options || {});
    let text = null;
    let fault = 0;
    let cube = 0;
    const detail = {};
    if (o.fault === 'colour') fault = 1;
    if (o.fault === 'cube' || o.fault === 'letter') {
      const plain = await sceneAtPass(o.width, o.height, o.widescreen, pass, null, 0, 0);
      if (o.fault === 'cube') {
        let best = -1;
        let bestDistance = Infinity;
        for (let i = 0; i < plain.scene._webCubeCount(); ++i) {
          const x = plain.scene._webCubeCentreX(i);
          const y = plain.scene._webCubeCentreY(i);
          if (x * x + y * y < bestDistance) {
            bestDistance = x * x + y * y;
            best = i;
          }
        }
        fault = 2;
        cube = best;
        detail.cube = best;
        detail.cubes = plain.scene._webCubeCount();
      } else {
        const index = plain.scene._webLetterNearCentre(pass);
        const original = sceneText(plain.scene);
        const from = original.charCodeAt(index);
        const width = plain.scene._webGlyphWidth(from);
        const letters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
        let to = null;
        for (const c of letters) {
          if (c.charCodeAt(0) !== from && plain.scene._webGlyphWidth(c.charCodeAt(0)) === width) {
            to = c;
            break;
          }
        }
        if (to === null) throw new Error('no other letter as wide as ' + String.fromCharCode(from));
        text = original.slice(0, index) + to + original.slice(index + 1);
        Object.assign(detail, {letter: index, from: String.fromCharCode(from), to});
      }
    }
    const made = await sceneAtPass(o.width, o.height, o.widescreen, pass, text, fault, cube);
    const pixels = readCanvas(made.gl, o.width, o.height);
    return {width: o.width, height: o.height, rgba: base64(pixels), detail};
  },

  // The 16-bit stereo samples the running piece's player has produced, up to its
  // first four seconds, as little-endian bytes in base64.
  async capturedSamples() {
    if (!run || !run.player) return {frames: 0, samples: '', audio: 'none'};
    const got = await run.player.captured();
    const bytes = new Uint8Array(got.samples.buffer, got.samples.byteOffset, got.samples.byteLength);
    return {frames: got.frames, samples: base64(bytes), audio: run.player.kind};
  },

  // Milliseconds per drawn pass at a size: `skip` passes (the last 30 drawn, to
  // warm up), then `count` passes each drawn and waited for (a one-pixel read
  // finishes the frame).
  async timeFrames(width, height, widescreen, skip, count) {
    const kWarmUp = 30;  // drawn first, untimed: SwiftShader compiles its pipelines on first use
    const made = await sceneAtPass(width, height, widescreen, skip - kWarmUp, null, 0, 0);
    const pixel = new Uint8Array(4);
    for (let i = 0; i < kWarmUp; ++i) {
      made.scene._webRunPasses(1);
      made.gl.readPixels(0, 0, 1, 1, made.gl.RGBA, made.gl.UNSIGNED_BYTE, pixel);
    }
    const times = [];
    for (let i = 0; i < count; ++i) {
      const begin = performance.now();
      made.scene._webRunPasses(1);
      made.gl.readPixels(0, 0, 1, 1, made.gl.RGBA, made.gl.UNSIGNED_BYTE, pixel);
      times.push(performance.now() - begin);
    }
    times.sort((a, b) => a - b);
    const total = times.reduce((a, b) => a + b, 0);
    return {mean: total / count, median: times[Math.floor(count / 2)], count};
  },
};
