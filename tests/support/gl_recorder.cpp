/*
 * Stands in for the GL library by defining the entry points itself, so a call draws nothing and
 * leaves a record in memory instead. An entry point makes a temporary CallBuilder and chains its
 * arguments onto it; when the temporary dies at the end of the statement, the finished GlCall
 * joins the shared list. The counting functions scan that list, and formatGlCall turns one record
 * into text. The list and the on/off flag are plain globals, so recording and reading belong on
 * one thread.
 */
#include "support/gl_recorder.hpp"

#include <cstdio>
#include <cstring>

#include "platform/gl.hpp"

namespace {

// Kept in call order. glRecorderCalls hands out a reference to this very vector, so a caller sees
// later calls arrive, and a reference to one element may dangle once another call is recorded.
std::vector<GlCall> recordedCalls;
bool recordingEnabled = true;

// Keeps the name as a pointer without copying it, which is why the entry points pass string
// literals.
struct CallBuilder {
    GlCall call{};
    explicit CallBuilder(const char* name) { call.name = name; }
    CallBuilder& arg(GlArgKind kind, double value)
    {
        // At most six arguments fit, the size of GlCall's arrays; glFrustum uses all six.
        call.kinds[call.argCount] = kind;
        call.values[call.argCount] = value;
        ++call.argCount;
        return *this;
    }
    // Runs after the last arg() of the chain, so the copy stored holds all the arguments. The flag
    // is read here, at the end of the call.
    ~CallBuilder()
    {
        if (recordingEnabled) {
            recordedCalls.push_back(call);
        }
    }
};

void appendNumber(std::string& out, const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

void appendBitfield(std::string& out, uint32_t bits)
{
    static const struct { uint32_t bit; const char* name; } kBits[] = {
        {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
        {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
        {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    };
    // Colour first, as GL code conventionally writes the mask.
    bool first = true;
    // Bits not named yet. 0x4101 prints as GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT|0x1.
    uint32_t rest = bits;
    for (int i = 2; i >= 0; --i) {
        if (bits & kBits[i].bit) {
            if (!first) out += '|';
            out += kBits[i].name;
            first = false;
            rest &= ~kBits[i].bit;
        }
    }
    // first is still true when no name was printed, so a zero mask comes out as 0x0 and not as an
    // empty argument.
    if (rest != 0 || first) {
        if (!first) out += '|';
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%X", rest);
        out += buffer;
    }
}

}  // namespace

void glRecorderReset() { recordedCalls.clear(); }
const std::vector<GlCall>& glRecorderCalls() { return recordedCalls; }
void glRecorderSetEnabled(bool enabled) { recordingEnabled = enabled; }

// GL reuses small values for different parameters, so a name is right only where the parameter is
// an enum: 1 reads as GL_LINES wherever it came from.
const char* glEnumName(uint32_t value)
{
    switch (value) {
    case GL_LINES: return "GL_LINES";
    case GL_QUADS: return "GL_QUADS";
    case GL_MODELVIEW: return "GL_MODELVIEW";
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_DEPTH_TEST: return "GL_DEPTH_TEST";
    case GL_LINE_SMOOTH: return "GL_LINE_SMOOTH";
    case GL_BLEND: return "GL_BLEND";
    case GL_CULL_FACE: return "GL_CULL_FACE";
    case GL_LIGHTING: return "GL_LIGHTING";
    case GL_TEXTURE_2D: return "GL_TEXTURE_2D";
    default: return nullptr;
    }
}

std::string formatGlCall(const GlCall& call)
{
    std::string out = call.name;
    for (int i = 0; i < call.argCount; ++i) {
        out += ' ';
        const double v = call.values[i];
        switch (call.kinds[i]) {
        case GlArgKind::Enum: {
            const char* name = glEnumName(static_cast<uint32_t>(v));
            if (name != nullptr) out += name;
            else appendNumber(out, "0x%04X", v);  // unnamed constants stay recognisable
            break;
        }
        case GlArgKind::Bitfield: appendBitfield(out, static_cast<uint32_t>(v)); break;
        case GlArgKind::Boolean: out += (v != 0.0) ? "GL_TRUE" : "GL_FALSE"; break;
        case GlArgKind::Int: appendNumber(out, "%.0f", v); break;
        // Nine significant digits tell any two floats apart, and seventeen any two doubles. 0.1f
        // prints as 0.100000001.
        case GlArgKind::Float: appendNumber(out, "%.9g", v); break;
        case GlArgKind::Double: appendNumber(out, "%.17g", v); break;
        }
    }
    return out;
}

std::size_t countGlCalls(const char* name)
{
    std::size_t n = 0;
    // Compares the text and not the pointer, and needs the full name: "glColor" does not count
    // glColor3f.
    for (const GlCall& c : recordedCalls) n += std::strcmp(c.name, name) == 0;
    return n;
}

std::size_t countGlCalls(const char* name, double firstArgument)
{
    std::size_t n = 0;
    for (const GlCall& c : recordedCalls) {
        // The match is exact, on the value as widened to double. A glLineWidth(0.1f) is found with
        // 0.1f but not with 0.1. The argCount test keeps calls without arguments out, whose values
        // are just zero filling.
        n += std::strcmp(c.name, name) == 0 && c.argCount > 0 && c.values[0] == firstArgument;
    }
    return n;
}

// The GL 1.1 entry points the scene uses. The declarations in platform/gl.hpp give them C linkage.
using K = GlArgKind;

void QM_GL_API glClearDepth(GLclampd depth) { CallBuilder("glClearDepth").arg(K::Double, depth); }
void QM_GL_API glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    CallBuilder("glClearColor").arg(K::Float, r).arg(K::Float, g).arg(K::Float, b).arg(K::Float, a);
}
void QM_GL_API glEnable(GLenum cap) { CallBuilder("glEnable").arg(K::Enum, cap); }
void QM_GL_API glDisable(GLenum cap) { CallBuilder("glDisable").arg(K::Enum, cap); }
void QM_GL_API glDepthMask(GLboolean flag) { CallBuilder("glDepthMask").arg(K::Boolean, flag); }
void QM_GL_API glMatrixMode(GLenum mode) { CallBuilder("glMatrixMode").arg(K::Enum, mode); }
void QM_GL_API glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    CallBuilder("glFrustum").arg(K::Double, l).arg(K::Double, r).arg(K::Double, b)
        .arg(K::Double, t).arg(K::Double, n).arg(K::Double, f);
}
void QM_GL_API glClear(GLbitfield mask) { CallBuilder("glClear").arg(K::Bitfield, mask); }
// Without arguments the temporary dies at once and records a call with argCount 0.
void QM_GL_API glLoadIdentity(void) { CallBuilder("glLoadIdentity"); }
void QM_GL_API glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    CallBuilder("glTranslatef").arg(K::Float, x).arg(K::Float, y).arg(K::Float, z);
}
void QM_GL_API glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    CallBuilder("glRotatef").arg(K::Float, angle).arg(K::Float, x).arg(K::Float, y).arg(K::Float, z);
}
void QM_GL_API glPushMatrix(void) { CallBuilder("glPushMatrix"); }
void QM_GL_API glPopMatrix(void) { CallBuilder("glPopMatrix"); }
void QM_GL_API glLineWidth(GLfloat width) { CallBuilder("glLineWidth").arg(K::Float, width); }
void QM_GL_API glBegin(GLenum mode) { CallBuilder("glBegin").arg(K::Enum, mode); }
void QM_GL_API glEnd(void) { CallBuilder("glEnd"); }
void QM_GL_API glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    CallBuilder("glColor3f").arg(K::Float, r).arg(K::Float, g).arg(K::Float, b);
}
void QM_GL_API glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    CallBuilder("glVertex3f").arg(K::Float, x).arg(K::Float, y).arg(K::Float, z);
}
void QM_GL_API glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    CallBuilder("glViewport").arg(K::Int, x).arg(K::Int, y).arg(K::Int, w).arg(K::Int, h);
}
