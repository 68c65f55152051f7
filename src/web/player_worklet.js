// player_worklet: the piece's music in Web Audio, mixed by our own player.
//
//   // audio thread: audioContext.audioWorklet.addModule('player_worklet.js'), then
//   new AudioWorkletNode(context, 'quillmere-player',
//       {outputChannelCount: [2], processorOptions: {module: compiledPlayerWasm}});
//   // main thread fallback: this file as a plain script, then
//   const engine = makePlayerEngine(await WebAssembly.instantiate(compiledPlayerWasm, {}));
//   engine.render(leftFloats, rightFloats);
//
// The player's module renders 44,100 Hz 16-bit stereo; the context runs at 44,100 Hz
// and the browser resamples to the device. The first four seconds the player
// produces are also kept, as the 16-bit values it wrote, so that a test can compare
// them with xmrender's render of the same song.

const kCapturedFrames = 44100 * 4;

function makePlayerEngine(instance) {
  const e = instance.exports;
  e._initialize();
  if (!e.webPlayerOpen()) throw new Error('the embedded song did not load');
  const maxFrames = e.webPlayerMaxFrames();
  const captured = new Int16Array(2 * kCapturedFrames);
  let capturedFrames = 0;
  return {
    rate: e.webPlayerRate(),
    // Fills both channels (Float32Arrays of one length) with the next frames.
    render(left, right) {
      for (let done = 0; done < left.length;) {
        const got = e.webPlayerRender(Math.min(maxFrames, left.length - done));
        if (got <= 0) {
          left.fill(0, done);
          right.fill(0, done);
          return;
        }
        // A fresh view each time: the memory object outlives any one buffer view.
        const samples = new Int16Array(e.memory.buffer, e.webPlayerBuffer(), 2 * got);
        const keep = Math.min(got, kCapturedFrames - capturedFrames);
        if (keep > 0) {
          captured.set(samples.subarray(0, 2 * keep), 2 * capturedFrames);
          capturedFrames += keep;
        }
        for (let i = 0; i < got; ++i) {
          left[done + i] = samples[2 * i] / 32768;
          right[done + i] = samples[2 * i + 1] / 32768;
        }
        done += got;
      }
    },
    captured() {
      return {frames: capturedFrames, samples: captured.slice(0, 2 * capturedFrames)};
    },
  };
}

if (typeof registerProcessor === 'function') {
  class QuillmerePlayer extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.engine = null;
      try {
        this.engine = makePlayerEngine(new WebAssembly.Instance(options.processorOptions.module, {}));
        this.port.postMessage({ready: true, rate: this.engine.rate});
      } catch (error) {
        this.port.postMessage({ready: false, error: String(error)});
      }
      this.port.onmessage = (event) => {
        if (event.data === 'captured' && this.engine) this.port.postMessage({captured: this.engine.captured()});
      };
    }

    process(inputs, outputs) {
      const out = outputs[0];
      if (this.engine && out.length >= 2) {
        this.engine.render(out[0], out[1]);
      }
      return true;
    }
  }
  registerProcessor('quillmere-player', QuillmerePlayer);
}
