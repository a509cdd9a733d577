# The libraries of the browser build, under the names the native build gets from find_package and
# pkg-config, so the targets above link the same way. scripts/web-build builds them with
# emscripten into its cache; header-only ones are Debian's headers, one folder each.

set(METRODRIVE_WEB_PREFIX "" CACHE PATH "Libraries built by scripts/web-build (its cache's prefix/)")
if(NOT METRODRIVE_WEB_PREFIX)
  if(DEFINED ENV{METRODRIVE_WEB_CACHE})
    set(METRODRIVE_WEB_PREFIX "$ENV{METRODRIVE_WEB_CACHE}/prefix")
  else()
    set(METRODRIVE_WEB_PREFIX "$ENV{HOME}/.cache/metrodrive-web/prefix")
  endif()
endif()
if(NOT EXISTS "${METRODRIVE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${METRODRIVE_WEB_PREFIX}: run scripts/web-build")
endif()
set(web_include "${METRODRIVE_WEB_PREFIX}/include")
set(web_lib "${METRODRIVE_WEB_PREFIX}/lib")
set(web_headers "${METRODRIVE_WEB_PREFIX}/headers")

function(metrodrive_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

# Header-only; fmt compiles into each user.
metrodrive_web_library(fmt::fmt INCLUDES "${web_headers}/fmt" DEFINES FMT_HEADER_ONLY)
metrodrive_web_library(glm::glm INCLUDES "${web_headers}/glm")
metrodrive_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}/nlohmann")
# CLI11 for the command line of app/ (the page passes none, but the parser is compiled in).
metrodrive_web_library(CLI11 INCLUDES "${web_headers}/CLI")
metrodrive_web_library(Threads::Threads)
# tinygltf is a single header in /usr/include: a folder of this build's own holds a link to it
# alone (it includes <nlohmann/json.hpp>, reached as above).
set(web_tinygltf "${CMAKE_BINARY_DIR}/headers/tinygltf")
file(MAKE_DIRECTORY "${web_tinygltf}")
file(CREATE_LINK /usr/include/tiny_gltf.h "${web_tinygltf}/tiny_gltf.h" SYMBOLIC)
metrodrive_web_library(TinyGLTF INCLUDES "${web_tinygltf};${web_headers}/nlohmann")
# Our headers include <SDL2/SDL.h> and <stb/...>; SDL_ttf and SDL_mixer include "SDL.h".
metrodrive_web_library(PkgConfig::SDL2 INCLUDES "${web_include};${web_include}/SDL2;${web_headers}/stb"
  LIBS "${web_lib}/libSDL2.a")
metrodrive_web_library(PkgConfig::SDL2_MIXER INCLUDES "${web_include}/SDL2"
  LIBS "${web_lib}/libSDL2_mixer.a;PkgConfig::SDL2")
metrodrive_web_library(PkgConfig::SDL2_TTF INCLUDES "${web_include}/SDL2"
  LIBS "${web_lib}/libSDL2_ttf.a;${web_lib}/libfreetype.a;PkgConfig::SDL2")
metrodrive_web_library(SQLite::SQLite3 INCLUDES "${web_include}" LIBS "${web_lib}/libsqlite3.a")
metrodrive_web_library(PkgConfig::BULLET INCLUDES "${web_include}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
metrodrive_web_library(PkgConfig::IMGUI INCLUDES "${web_include}/imgui" LIBS "${web_lib}/libimgui.a")
# WebGL 2 through emscripten's GLES 3 headers and library; EGL is emscripten's too.
metrodrive_web_library(PkgConfig::EPOXY OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
metrodrive_web_library(PkgConfig::EGL)

# The page's file system holds assets/ and config/ here (packed by WebTarget.cmake).
set(METRODRIVE_RUNTIME_ROOT "/metrodrive")

# Exceptions are how the engine reports an empty Ref; emscripten leaves them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has coroutines only as <experimental/coroutine> (engine/core/Coroutine.h), which
# clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
