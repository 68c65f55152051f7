// gl: the OpenGL 1.1 declarations the scene is written against.
// Windows needs its own header first for the calling convention macros.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
