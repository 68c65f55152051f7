// gl_bridge: the WebGL half of web_gl.cpp, linked into the scene's script.
//
// The page puts a WebGL context on Module.qmGl before the scene is built. The
// vertices come already in clip coordinates with their colour, 7 floats each, so
// one small shader pair draws everything: the pipeline of GL 1.1 that is left is
// rasterisation and the depth test, which WebGL does itself.
mergeInto(LibraryManager.library, {
  $qmWebGl: {
    program: null,
    buffer: null,
    // Made on first use, on the context the page gave.
    setUp: function () {
      var gl = Module.qmGl;
      if (qmWebGl.program) return gl;
      function shader(kind, text) {
        var s = gl.createShader(kind);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        return s;
      }
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
        'attribute vec4 clip; attribute vec3 colour; varying vec3 shade;' +
        'void main() { gl_Position = clip; shade = colour; }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        'precision mediump float; varying vec3 shade;' +
        'void main() { gl_FragColor = vec4(shade, 1.0); }'));
      gl.bindAttribLocation(program, 0, 'clip');
      gl.bindAttribLocation(program, 1, 'colour');
      gl.linkProgram(program);
      gl.useProgram(program);
      qmWebGl.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, qmWebGl.buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 28, 0);
      gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 28, 16);
      qmWebGl.program = program;
      return gl;
    },
  },

  qm_gl_draw__deps: ['$qmWebGl'],
  qm_gl_draw: function (vertices, vertexCount, runs, runCount) {
    var gl = qmWebGl.setUp();
    var first = vertices >> 2;
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(first, first + vertexCount * 7), gl.STREAM_DRAW);
    for (var i = 0; i < runCount; ++i) {
      var run = (runs >> 2) + i * 3;
      gl.drawArrays(HEAP32[run] === 1 ? gl.LINES : gl.TRIANGLES, HEAP32[run + 1], HEAP32[run + 2]);
    }
  },

  qm_gl_clear__deps: ['$qmWebGl'],
  qm_gl_clear: function (colour, depth, r, g, b, a, clearDepth) {
    var gl = qmWebGl.setUp();
    gl.clearColor(r, g, b, a);
    gl.clearDepth(clearDepth);
    gl.clear((colour ? gl.COLOR_BUFFER_BIT : 0) | (depth ? gl.DEPTH_BUFFER_BIT : 0));
  },

  qm_gl_depth__deps: ['$qmWebGl'],
  qm_gl_depth: function (test, write) {
    var gl = qmWebGl.setUp();
    if (test) gl.enable(gl.DEPTH_TEST); else gl.disable(gl.DEPTH_TEST);
    gl.depthMask(!!write);
  },

  qm_gl_line_width__deps: ['$qmWebGl'],
  qm_gl_line_width: function (width) {
    // Browsers clamp this to their aliased range, which is 1 to 1 almost everywhere.
    qmWebGl.setUp().lineWidth(width);
  },

  qm_gl_viewport__deps: ['$qmWebGl'],
  qm_gl_viewport: function (x, y, width, height) {
    qmWebGl.setUp().viewport(x, y, width, height);
  },

  qm_report_progress: function (progress) {
    if (Module.qmReport) Module.qmReport(progress);
  },
});
