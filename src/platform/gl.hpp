// gl: the OpenGL 1.1 names the scene is written against, and the few more the native stand-ins know.
//
//   glBegin(GL_QUADS); glVertex3f(x, y, z); ... glEnd();
//
// Declared here rather than taken from a system header, so the scene sees no
// windows.h (and none of its min, max, near and far macros). The types and
// values are OpenGL 1.1's. The functions have C linkage and the calling
// convention QM_GL_API, which the build sets to __stdcall where opengl32 uses
// it (32-bit Windows) and leaves empty everywhere else. On Windows they resolve
// to opengl32; natively a program links one stand-in (the recorder or the empty
// sink of tests/support) or a GL library such as OSMesa. Do not include this
// and a system GL header in the same file.
#pragma once

#ifndef QM_GL_API
#define QM_GL_API
#endif

typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned char GLboolean;
typedef int GLint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_LINES 0x0001
#define GL_QUADS 0x0007
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_LINE_SMOOTH 0x0B20
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_DEPTH_TEST 0x0B71
#define GL_BLEND 0x0BE2
#define GL_TEXTURE_2D 0x0DE1
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

extern "C" {
void QM_GL_API glClearDepth(GLclampd depth);
void QM_GL_API glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void QM_GL_API glClear(GLbitfield mask);
void QM_GL_API glEnable(GLenum cap);
void QM_GL_API glDisable(GLenum cap);
void QM_GL_API glDepthMask(GLboolean flag);
void QM_GL_API glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void QM_GL_API glMatrixMode(GLenum mode);
void QM_GL_API glLoadIdentity(void);
void QM_GL_API glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                         GLdouble zFar);
void QM_GL_API glPushMatrix(void);
void QM_GL_API glPopMatrix(void);
void QM_GL_API glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void QM_GL_API glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void QM_GL_API glLineWidth(GLfloat width);
void QM_GL_API glBegin(GLenum mode);
void QM_GL_API glEnd(void);
void QM_GL_API glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void QM_GL_API glVertex3f(GLfloat x, GLfloat y, GLfloat z);
}
