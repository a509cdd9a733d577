#pragma once

// The GL API of the build: desktop OpenGL 3.3 core through libepoxy, or in the browser WebGL 2,
// which is OpenGL ES 3.0, through emscripten's own headers. The renderer keeps to calls both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
