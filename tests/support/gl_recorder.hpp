// gl_recorder: a native stand-in for opengl32 that keeps every call the scene
// makes, with its arguments, in order.
//
//   glRecorderReset();
//   sceneFrame();
//   for (const GlCall& c : glRecorderCalls()) puts(formatGlCall(c).c_str());
//
// formatGlCall prints the function's name and its arguments separated by single
// spaces: GL constants by name, bit masks as names joined by '|', GLfloat as
// %.9g, GLdouble as %.17g, integers in decimal, GL_TRUE/GL_FALSE by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class GlArgKind : uint8_t { Enum, Bitfield, Boolean, Int, Float, Double };

struct GlCall {
    const char* name;      // "glBegin", ...
    int argCount;          // 0..6
    GlArgKind kinds[6];
    double values[6];      // every argument kind fits a double exactly
};

void glRecorderReset();
const std::vector<GlCall>& glRecorderCalls();
// Turns recording off (calls are dropped) or back on; on by default.
void glRecorderSetEnabled(bool enabled);

std::string formatGlCall(const GlCall& call);
const char* glEnumName(uint32_t value);  // null for a value the recorder does not name

// Number of recorded calls with this name (and, when given, first argument).
std::size_t countGlCalls(const char* name);
std::size_t countGlCalls(const char* name, double firstArgument);
