/*
 * Resolves a packed list of GL entry point names into a table of addresses, walking both in step
 * so that a name's place in the list is its slot in the table.
 */
#include "shell/extensions.hpp"

// Each inner \0 is needed because adjacent literals merge: without one, two names would fuse and
// the walk would run out of names before slot 36.
const char extensionNames[] =
    "glActiveTextureARB\0"
    "glClientActiveTextureARB\0"
    "glMultiTexCoord4fvARB\0"
    "glDeleteProgramsARB\0"
    "glBindProgramARB\0"
    "glProgramStringARB\0"
    "glProgramLocalParameter4fvARB\0"
    "glProgramEnvParameter4fvARB\0"
    "glTexImage3D\0"
    "glBindBufferARB\0"
    "glBufferDataARB\0"
    "glBufferSubDataARB\0"
    "glDeleteBuffersARB\0"
    "glCreateProgram\0"
    "glCreateShader\0"
    "glShaderSource\0"
    "glCompileShader\0"
    "glAttachShader\0"
    "glLinkProgram\0"
    "glUseProgram\0"
    "glUniform4fv\0"
    "glUniform1i\0"
    "glGetUniformLocationARB\0"
    "glGetObjectParameterivARB\0"
    "glGetInfoLogARB\0"
    "glLoadTransposeMatrixf\0"
    "glBindRenderbufferEXT\0"
    "glDeleteRenderbuffersEXT\0"
    "glRenderbufferStorageEXT\0"
    "glBindFramebufferEXT\0"
    "glDeleteFramebuffersEXT\0"
    "glCheckFramebufferStatusEXT\0"
    "glFramebufferTexture1DEXT\0"
    "glFramebufferTexture2DEXT\0"
    "glFramebufferTexture3DEXT\0"
    "glFramebufferRenderbufferEXT\0"
    "glGenerateMipmapEXT";  // the literal's own terminator ends the last name

PROC ExtensionTable[kExtensionCount];

bool loadExtensionsWith(ExtensionLookup lookup)
{
    const char* name = extensionNames;
    for (int slot = 0; slot < kExtensionCount; ++slot) {
        ExtensionTable[slot] = lookup(name);
        if (ExtensionTable[slot] == nullptr) {
            return false;
        }
        while (*name != '\0') {
            ++name;
        }
        // After slot 36 this leaves the pointer one past the array's end, which is never read
        // because the loop stops there.
        ++name;  // past the terminator to the next name
    }
    return true;
}

bool loadExtensions()
{
    return loadExtensionsWith(wglGetProcAddress);
}
