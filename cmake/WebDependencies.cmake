# The libraries of the web build, as the targets the desktop build gets from
# pkg-config and CMake's find modules, taken from the tree scripts/web-deps
# builds (ZQ_WEB_DEPS). Included in place of those look-ups under emscripten.
set(ZQ_WEB_DEPS "" CACHE PATH "The web-built libraries (the last line scripts/web-deps prints)")
if(NOT ZQ_WEB_DEPS OR NOT EXISTS "${ZQ_WEB_DEPS}/.complete")
  message(FATAL_ERROR "ZQ_WEB_DEPS must name the tree scripts/web-deps builds (./scripts/web does this)")
endif()

function(zq_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${ZQ_WEB_DEPS}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ZQ_WEB_DEPS}/include;${ZQ_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}"
    # Plain -I: emscripten's own (older) SDL headers sit on its system path and must not win.
    IMPORTED_NO_SYSTEM ON)
endfunction()

zq_web_library(PkgConfig::SDL2 SDL2)
zq_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
zq_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype)
zq_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
zq_web_library(SQLite::SQLite3 sqlite3)
zq_web_library(pugixml::pugixml pugixml)
# The page runs the game on one thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# C++ exceptions as WebAssembly's own (the cheap kind); every C++ library agrees.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The program is most of the page's first download (the link, not the CPU,
# is a phone's limit before "Tap to play"): the game's code is optimised for
# size. -Os over -O3: zipquarry.wasm 1.11 to 1.07 MB brotli (-Oz 1.06, slower
# code for 6 kB more). The libraries keep scripts/web-deps' own -O2.
add_compile_options($<$<CONFIG:Release>:-Os>)
add_link_options($<$<CONFIG:Release>:-Os>)
