// An empty opengl32 for benchmarks: every entry point the scene uses returns at
// once, so a measurement sees only the scene's own work and the call itself.
#include "platform/gl.hpp"

void GLAPIENTRY glClearDepth(GLclampd) {}
void GLAPIENTRY glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void GLAPIENTRY glEnable(GLenum) {}
void GLAPIENTRY glDisable(GLenum) {}
void GLAPIENTRY glDepthMask(GLboolean) {}
void GLAPIENTRY glMatrixMode(GLenum) {}
void GLAPIENTRY glFrustum(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void GLAPIENTRY glClear(GLbitfield) {}
void GLAPIENTRY glLoadIdentity(void) {}
void GLAPIENTRY glTranslatef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glPushMatrix(void) {}
void GLAPIENTRY glPopMatrix(void) {}
void GLAPIENTRY glLineWidth(GLfloat) {}
void GLAPIENTRY glBegin(GLenum) {}
void GLAPIENTRY glEnd(void) {}
void GLAPIENTRY glColor3f(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glVertex3f(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {}
