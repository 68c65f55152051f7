// An empty opengl32 for benchmarks: every entry point the scene uses returns at
// once, so a measurement sees only the scene's own work and the call itself.
#include "platform/gl.hpp"

void QM_GL_API glClearDepth(GLclampd) {}
void QM_GL_API glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void QM_GL_API glEnable(GLenum) {}
void QM_GL_API glDisable(GLenum) {}
void QM_GL_API glDepthMask(GLboolean) {}
void QM_GL_API glMatrixMode(GLenum) {}
void QM_GL_API glFrustum(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void QM_GL_API glClear(GLbitfield) {}
void QM_GL_API glLoadIdentity(void) {}
void QM_GL_API glTranslatef(GLfloat, GLfloat, GLfloat) {}
void QM_GL_API glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void QM_GL_API glPushMatrix(void) {}
void QM_GL_API glPopMatrix(void) {}
void QM_GL_API glLineWidth(GLfloat) {}
void QM_GL_API glBegin(GLenum) {}
void QM_GL_API glEnd(void) {}
void QM_GL_API glColor3f(GLfloat, GLfloat, GLfloat) {}
void QM_GL_API glVertex3f(GLfloat, GLfloat, GLfloat) {}
void QM_GL_API glViewport(GLint, GLint, GLsizei, GLsizei) {}
