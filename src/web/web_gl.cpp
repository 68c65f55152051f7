#include "web/web_gl.hpp"

#include <cmath>

#include "platform/gl.hpp"

// The WebGL side, in gl_bridge.js.
extern "C" {
void qm_gl_draw(const float* vertices, int32_t vertexCount, const int32_t* runs, int32_t runCount);
void qm_gl_clear(int32_t colour, int32_t depth, float r, float g, float b, float a, float clearDepth);
void qm_gl_depth(int32_t test, int32_t write);
void qm_gl_line_width(float width);
void qm_gl_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
}

namespace {

// GL 1.1's triangle mode: the scene draws none, but the layer takes it.
constexpr GLenum GL_TRIANGLES = 0x0004;

constexpr int32_t kFloatsPerVertex = 7;      // clip x, y, z, w; red, green, blue
constexpr int32_t kBatchVertices = 65536;    // flushed early when full, order kept
constexpr int32_t kMaxRuns = 8192;
constexpr int32_t kModelViewDepth = 32;      // GL's minimum depths
constexpr int32_t kProjectionDepth = 4;
constexpr int32_t kMaxCubes = 16384;
// Edge lines lie on the faces they border, at the same depth. The native GL
// renderers let such a line win the tie against its faces; WebGL's rasteriser
// loses it on about half of the pixels and the edges come out dotted. Line
// vertices are therefore moved this far towards the viewer in normalised depth
// (times w in clip space): about a hundredth of a block at the text's distance,
// far less than the block depth that hides a back edge behind a front face.
constexpr float kLineDepthBias = 2.0e-4f;

enum RunKind : int32_t { kRunTriangles = 0, kRunLines = 1 };

struct Matrix {
    float m[16];  // column-major, as GL stores it: m[column * 4 + row]
};

struct GlState {
    Matrix modelView[kModelViewDepth];
    Matrix projection[kProjectionDepth];
    int32_t modelViewTop;
    int32_t projectionTop;
    GLenum matrixMode;
    Matrix combined;  // projection * model-view, remade when either changes
    bool combinedStale;

    float clearColour[4];
    float clearDepth;
    bool depthTest;
    bool depthWrite;
    float lineWidth;
    bool lineSmooth;  // kept for completeness: WebGL has no smoothed lines

    GLenum primitive;   // inside glBegin..glEnd; 0 outside
    float colour[3];
    float pending[4][kFloatsPerVertex];  // the vertices of the quad or line being given
    int32_t pendingCount;

    bool recording;
    int32_t fault;
    int32_t faultCube;
    int32_t cubeCount;
    float cubeSum[2];
    int32_t cubeVertices;
    float cubeCentre[kMaxCubes][2];
};

GlState state = {};
float vertices[kBatchVertices * kFloatsPerVertex];
int32_t vertexCount = 0;
int32_t runs[kMaxRuns * 3];  // kind, first vertex, vertex count
int32_t runCount = 0;

Matrix identity()
{
    Matrix r = {};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

void initialiseOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    state.modelView[0] = identity();
    state.projection[0] = identity();
    state.matrixMode = GL_MODELVIEW;
    state.combinedStale = true;
    state.clearDepth = 1.0f;
    state.depthWrite = true;
    state.lineWidth = 1.0f;
    state.colour[0] = state.colour[1] = state.colour[2] = 1.0f;  // GL's initial current colour
    state.recording = true;
}

Matrix& current()
{
    initialiseOnce();
    state.combinedStale = true;
    return state.matrixMode == GL_PROJECTION ? state.projection[state.projectionTop]
                                             : state.modelView[state.modelViewTop];
}

void multiplyCurrent(const Matrix& by)
{
    Matrix& top = current();
    top = multiply(top, by);
}

// The colour turned by 10 degrees of hue: a rotation about the grey axis, clamped.
void turnHue(float* rgb)
{
    const float c = std::cos(10.0f * 3.14159265f / 180.0f);
    const float s = std::sin(10.0f * 3.14159265f / 180.0f);
    const float a = (1.0f - c) / 3.0f + c;
    const float b = (1.0f - c) / 3.0f - s * 0.57735027f;
    const float d = (1.0f - c) / 3.0f + s * 0.57735027f;
    const float in[3] = {rgb[0], rgb[1], rgb[2]};
    const float turned[3] = {a * in[0] + b * in[1] + d * in[2], d * in[0] + a * in[1] + b * in[2],
                             b * in[0] + d * in[1] + a * in[2]};
    for (int i = 0; i < 3; ++i) rgb[i] = turned[i] < 0.0f ? 0.0f : turned[i] > 1.0f ? 1.0f : turned[i];
}

void submit()
{
    if (runCount > 0) qm_gl_draw(vertices, vertexCount, runs, runCount);
    vertexCount = 0;
    runCount = 0;
}

// Appends finished primitives' vertices, continuing the last run when it is of the same kind.
void emit(RunKind kind, const int32_t* order, int32_t count)
{
    if (vertexCount + count > kBatchVertices || runCount == kMaxRuns) submit();
    if (runCount == 0 || runs[(runCount - 1) * 3] != kind) {
        runs[runCount * 3] = kind;
        runs[runCount * 3 + 1] = vertexCount;
        runs[runCount * 3 + 2] = 0;
        ++runCount;
    }
    for (int32_t i = 0; i < count; ++i) {
        const float* v = state.pending[order[i]];
        float* out = vertices + static_cast<size_t>(vertexCount) * kFloatsPerVertex;
        for (int32_t f = 0; f < kFloatsPerVertex; ++f) out[f] = v[f];
        if (kind == kRunLines) out[2] -= kLineDepthBias * out[3];
        ++vertexCount;
    }
    runs[(runCount - 1) * 3 + 2] += count;
}

}  // namespace

void webGlFlush()
{
    submit();
}

void webGlSetRecording(bool on)
{
    initialiseOnce();
    state.recording = on;
}

void webGlSetFault(int32_t fault, int32_t cubeIndex)
{
    state.fault = fault;
    state.faultCube = cubeIndex;
}

int32_t webGlCubeCount()
{
    return state.cubeCount;
}

float webGlCubeCentreX(int32_t index)
{
    return index >= 0 && index < state.cubeCount ? state.cubeCentre[index][0] : 0.0f;
}

float webGlCubeCentreY(int32_t index)
{
    return index >= 0 && index < state.cubeCount ? state.cubeCentre[index][1] : 0.0f;
}

void QM_GL_API glClearDepth(GLclampd depth)
{
    initialiseOnce();
    state.clearDepth = static_cast<float>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth);
}

void QM_GL_API glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    initialiseOnce();
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) state.clearColour[i] = in[i] < 0.0f ? 0.0f : in[i] > 1.0f ? 1.0f : in[i];
}

namespace {

// glEnable and glDisable: the depth test and line smoothing are the capabilities kept.
void setCapability(GLenum cap, bool on)
{
    initialiseOnce();
    if (cap == GL_DEPTH_TEST && state.depthTest != on) {
        submit();
        state.depthTest = on;
        qm_gl_depth(state.depthTest, state.depthWrite);
    } else if (cap == GL_LINE_SMOOTH) {
        state.lineSmooth = on;
    }
}

}  // namespace

void QM_GL_API glEnable(GLenum cap) { setCapability(cap, true); }
void QM_GL_API glDisable(GLenum cap) { setCapability(cap, false); }

void QM_GL_API glDepthMask(GLboolean flag)
{
    initialiseOnce();
    const bool write = flag != GL_FALSE;
    if (write == state.depthWrite) return;
    submit();
    state.depthWrite = write;
    qm_gl_depth(state.depthTest, state.depthWrite);
}

void QM_GL_API glMatrixMode(GLenum mode)
{
    initialiseOnce();
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION) state.matrixMode = mode;
}

void QM_GL_API glLoadIdentity(void)
{
    current() = identity();
}

void QM_GL_API glPushMatrix(void)
{
    initialiseOnce();
    // A full stack ignores the call, as GL does (with GL_STACK_OVERFLOW).
    if (state.matrixMode == GL_PROJECTION) {
        if (state.projectionTop + 1 < kProjectionDepth) {
            state.projection[state.projectionTop + 1] = state.projection[state.projectionTop];
            ++state.projectionTop;
        }
    } else if (state.modelViewTop + 1 < kModelViewDepth) {
        state.modelView[state.modelViewTop + 1] = state.modelView[state.modelViewTop];
        ++state.modelViewTop;
    }
}

void QM_GL_API glPopMatrix(void)
{
    initialiseOnce();
    state.combinedStale = true;
    if (state.matrixMode == GL_PROJECTION) {
        if (state.projectionTop > 0) --state.projectionTop;
    } else if (state.modelViewTop > 0) {
        --state.modelViewTop;
    }
}

void QM_GL_API glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    multiplyCurrent(t);
}

void QM_GL_API glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));
    const float k = 1.0f - c;
    Matrix r = identity();
    r.m[0] = x * x * k + c;
    r.m[1] = y * x * k + z * s;
    r.m[2] = x * z * k - y * s;
    r.m[4] = x * y * k - z * s;
    r.m[5] = y * y * k + c;
    r.m[6] = y * z * k + x * s;
    r.m[8] = x * z * k + y * s;
    r.m[9] = y * z * k - x * s;
    r.m[10] = z * z * k + c;
    multiplyCurrent(r);
}

void QM_GL_API glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                          GLdouble zFar)
{
    if (zNear <= 0.0 || zFar <= 0.0 || left == right || bottom == top || zNear == zFar) return;
    const float l = static_cast<float>(left), r = static_cast<float>(right);
    const float b = static_cast<float>(bottom), t = static_cast<float>(top);
    const float n = static_cast<float>(zNear), f = static_cast<float>(zFar);
    Matrix m = {};
    m.m[0] = 2.0f * n / (r - l);
    m.m[5] = 2.0f * n / (t - b);
    m.m[8] = (r + l) / (r - l);
    m.m[9] = (t + b) / (t - b);
    m.m[10] = -(f + n) / (f - n);
    m.m[11] = -1.0f;
    m.m[14] = -(2.0f * f * n) / (f - n);
    multiplyCurrent(m);
}

void QM_GL_API glClear(GLbitfield mask)
{
    initialiseOnce();
    if (!state.recording) return;
    submit();
    const bool colour = (mask & GL_COLOR_BUFFER_BIT) != 0;
    if (colour) state.cubeCount = 0;  // a new frame begins
    qm_gl_clear(colour, (mask & GL_DEPTH_BUFFER_BIT) != 0, state.clearColour[0], state.clearColour[1],
                state.clearColour[2], state.clearColour[3], state.clearDepth);
}

void QM_GL_API glLineWidth(GLfloat width)
{
    initialiseOnce();
    if (width <= 0.0f || width == state.lineWidth) return;
    submit();
    state.lineWidth = width;
    qm_gl_line_width(width);
}

void QM_GL_API glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    initialiseOnce();
    submit();
    qm_gl_viewport(x, y, width, height);
}

void QM_GL_API glBegin(GLenum mode)
{
    initialiseOnce();
    state.primitive = mode == GL_QUADS || mode == GL_LINES || mode == GL_TRIANGLES ? mode : 0;
    state.pendingCount = 0;
    if (state.combinedStale) {
        state.combined = multiply(state.projection[state.projectionTop], state.modelView[state.modelViewTop]);
        state.combinedStale = false;
    }
    if (state.primitive == GL_QUADS && state.recording) {
        state.cubeSum[0] = state.cubeSum[1] = 0.0f;
        state.cubeVertices = 0;
    }
}

void QM_GL_API glEnd(void)
{
    if (state.primitive == GL_QUADS && state.recording && state.cubeVertices > 0) {
        if (state.cubeCount < kMaxCubes) {
            state.cubeCentre[state.cubeCount][0] = state.cubeSum[0] / static_cast<float>(state.cubeVertices);
            state.cubeCentre[state.cubeCount][1] = state.cubeSum[1] / static_cast<float>(state.cubeVertices);
        }
        ++state.cubeCount;
    }
    state.primitive = 0;
    state.pendingCount = 0;
}

void QM_GL_API glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    initialiseOnce();
    // GL clamps colours to 0..1 before they reach the framebuffer.
    const float in[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) state.colour[i] = in[i] < 0.0f ? 0.0f : in[i] > 1.0f ? 1.0f : in[i];
}

void QM_GL_API glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (state.primitive == 0 || !state.recording) return;
    if (state.fault == kFaultShiftCube) {
        // The quads and the lines of one cube both follow its quad batch's index.
        const int32_t cube = state.primitive == GL_QUADS ? state.cubeCount : state.cubeCount - 1;
        if (cube == state.faultCube) x += 1.0f;
    }
    const float* m = state.combined.m;
    float* out = state.pending[state.pendingCount];
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
    out[4] = state.colour[0];
    out[5] = state.colour[1];
    out[6] = state.colour[2];
    if (state.fault == kFaultColourShift) turnHue(out + 4);
    if (state.primitive == GL_QUADS && out[3] > 0.0f) {
        state.cubeSum[0] += out[0] / out[3];
        state.cubeSum[1] += out[1] / out[3];
        ++state.cubeVertices;
    }
    ++state.pendingCount;
    static const int32_t kQuadOrder[6] = {0, 1, 2, 0, 2, 3};
    static const int32_t kInOrder[3] = {0, 1, 2};
    if (state.primitive == GL_QUADS && state.pendingCount == 4) {
        emit(kRunTriangles, kQuadOrder, 6);
        state.pendingCount = 0;
    } else if (state.primitive == GL_TRIANGLES && state.pendingCount == 3) {
        emit(kRunTriangles, kInOrder, 3);
        state.pendingCount = 0;
    } else if (state.primitive == GL_LINES && state.pendingCount == 2) {
        emit(kRunLines, kInOrder, 2);
        state.pendingCount = 0;
    }
}
