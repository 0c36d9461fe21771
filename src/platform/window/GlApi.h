/*
 * Turns two lists of OpenGL calls into global function pointers that share the names of the real
 * calls, so drawing code reads like plain OpenGL. Each list is a macro that takes another macro
 * and applies it to every row; here the rows become extern declarations, while GlApi.cpp runs the
 * same rows to define the pointers as null and to look each one up. The pointers are program-wide
 * and stay null until loadGl() fills them. A caller must see loadGl() return true before using the
 * first list, and haveTimerQueries() return true before using the second.
 */
#pragma once
// The OpenGL entry points the window layer uses, loaded at run time through the
// context's own lookup so nothing links against a particular GL library.
//
// Only calls that OpenGL ES 3.0 also has are listed: the renderer must stay within
// that subset. Call loadGl() once, with a current context, before any other call.
#include <string>

#include <GL/glcorearb.h>

namespace furrow::gl {

// A row pairs the pointer type from glcorearb.h with the call's name. The name serves twice, as
// the C++ identifier and, turned into text with #name, as the string SDL looks up, so it must
// match OpenGL's spelling exactly. Adding a row here is enough to declare, define and load a call,
// but it also makes the call required: loadGl() fails on a driver that returns null for it. Rows
// carry no separators because the macro passed as X supplies its own semicolon. A backslash after
// the last row would join the next line to the list.
#define FURROW_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                                            \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                        \
    X(PFNGLGETERRORPROC, glGetError)                                              \
    X(PFNGLVIEWPORTPROC, glViewport)                                              \
    X(PFNGLCLEARPROC, glClear)                                                    \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                          \
    X(PFNGLENABLEPROC, glEnable)                                                  \
    X(PFNGLDISABLEPROC, glDisable)                                                \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                            \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                            \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                            \
    X(PFNGLCULLFACEPROC, glCullFace)                                              \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                            \
    X(PFNGLSCISSORPROC, glScissor)                                                \
    X(PFNGLFINISHPROC, glFinish)                                                  \
    X(PFNGLFLUSHPROC, glFlush)                                                    \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                            \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                  \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                          \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                      \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                      \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                    \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                        \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                              \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                      \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                    \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                      \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                        \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                      \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                            \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                          \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                          \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                            \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                            \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                            \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                            \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                            \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                          \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                              \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                          \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                          \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                          \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                          \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                    \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                        \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                        \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                      \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                    \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                          \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                        \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                        \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                          \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                    \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                    \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                  \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                    \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                        \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                      \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                  \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                          \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                              \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                              \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                        \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)  \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                        \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                    \
    X(PFNGLCOLORMASKPROC, glColorMask)                                            \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                        \
    X(PFNGLREADBUFFERPROC, glReadBuffer)

// Timer queries, which OpenGL ES 3.0 lacks: null where the driver has none.
#define FURROW_GL_OPTIONAL_FUNCTIONS(X)                                          \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                          \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                    \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                          \
    X(PFNGLENDQUERYPROC, glEndQuery)                                              \
    X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)                              \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)

// extern only announces the pointer, so any number of source files can include this header; the
// single definition comes from FURROW_GL_DEFINE in GlApi.cpp. Without extern each of them would
// define its own copy and the link would fail on duplicates. The declarations sit inside
// furrow::gl, which keeps them apart from functions of the same name that a GL library or another
// header may declare globally. Code outside the namespace reaches them through a using directive,
// as GlResources.cpp and EdgeSmoother.cpp do.
#define FURROW_GL_DECLARE(type, name) extern type name;
// The first row expands to extern PFNGLGETSTRINGPROC glGetString; and the others follow the same
// pattern. A later glGetString(...) is then a call through that variable, and the compiler cannot
// tell whether it has been filled: calling one that is still null is undefined behaviour. That is
// why GpuTimer asks haveTimerQueries() before it begins a query and otherwise falls back to the
// CPU clock. Both lists are declared on every platform, so code that mentions the query calls
// compiles in the browser build too, where those pointers stay null.
FURROW_GL_FUNCTIONS(FURROW_GL_DECLARE)
FURROW_GL_OPTIONAL_FUNCTIONS(FURROW_GL_DECLARE)
#undef FURROW_GL_DECLARE

// True when the optional timer-query calls all loaded.
bool haveTimerQueries();

// Fills every entry point from the current context; false with the missing names.
bool loadGl(std::string& whyNot);

}  // namespace furrow::gl
