# The browser game: web/*.cpp (its main and web backends) with app/, into site/ beside the page.
# metrodrive.js and .wasm are the program; metrodrive.data holds assets/, config/ and the font,
# preloaded into the page's file system where the desktop game finds them.

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
add_executable(metrodrive ${WEB_SOURCES} ${APP_LIBRARY_SOURCES})
target_link_libraries(metrodrive PRIVATE metrodrive_game CLI11)
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(metrodrive PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})

# Every file keeps the preset's -O2. -Os on files that never run in a frame of play (the console,
# autoplay, command line, inspector) saved 34 KB of gzip, yet a Metro drive's logic took 0.15 ms
# a frame more, most likely as inline functions and templates compiled there at -Os can be the
# copies the link keeps for every caller. With the UI, data, sound, ads and the game's rules at
# -Os too it saved 105 KB and cost 0.4 ms a frame.

set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)  # engine/render/TextCache.h
# The page gets the font cut down to the characters the game shows (web/subset_font.py), at the
# path the game opens; it renders the same text as the whole font, at an eighth of its size.
set(font_subset ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
file(GLOB_RECURSE font_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.json
  ${CMAKE_CURRENT_SOURCE_DIR}/config/*)
add_custom_command(OUTPUT ${font_subset}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/subset_font.py ${font} ${font_subset}
          ${CMAKE_CURRENT_SOURCE_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/subset_font.py ${font} ${font_texts}
  COMMENT "Font for the page: DejaVu Sans, the characters the game shows")
add_custom_target(metrodrive_font DEPENDS ${font_subset})
add_dependencies(metrodrive metrodrive_font)
target_link_options(metrodrive PRIVATE
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@${METRODRIVE_RUNTIME_ROOT}/assets"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/config@${METRODRIVE_RUNTIME_ROOT}/config"
  "SHELL:--preload-file ${font_subset}@${font}"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/tablock.js"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/phone.js"
  -lidbfs.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=ccall  # Module.console (web/pre.js)
  # SDL's sound resumes the page's AudioContext on the first tap or key through
  # autoResumeAudioContext, and calls back through dynCall; both must be linked in. The list is
  # read from a file, as the shell and ninja would each take its $ signs.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/js-helpers.json")
file(WRITE ${CMAKE_BINARY_DIR}/js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# Relink (and repack) when an asset or the page's module code changes.
file(GLOB_RECURSE web_packed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*
  ${CMAKE_CURRENT_SOURCE_DIR}/config/*)
set_property(TARGET metrodrive APPEND PROPERTY LINK_DEPENDS ${web_packed} ${font_subset}
  ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js ${CMAKE_CURRENT_SOURCE_DIR}/web/tablock.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/phone.js)

add_custom_command(OUTPUT ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${site}/index.html
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
add_custom_target(metrodrive_page ALL DEPENDS ${site}/index.html)

# What makes the game installable and start offline: the manifest, its icons and the service
# worker (scripts/web-build writes that one, with the version of the finished files).
set(install_files manifest.webmanifest icon-192.png icon-512.png)
foreach(f ${install_files})
  add_custom_command(OUTPUT ${site}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/${f} ${site}/${f}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/${f})
  list(APPEND install_outputs ${site}/${f})
endforeach()
add_custom_target(metrodrive_install_files ALL DEPENDS ${install_outputs})
