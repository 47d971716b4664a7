# The web page: the same engine and game, built with Emscripten against the libraries that
# web/build-libs.sh built from Debian's source packages (TOBIN_WEB_PREFIX). Included by the top
# CMakeLists.txt when the compiler is Emscripten's; `make web` runs it and puts the page in build/web.
#
# The page's backends replace the desktop's where a browser differs: the key-value store and the game
# services' storage live in the browser's local storage (platform/*/web/), and nothing needs SQLite or
# libpng (the offscreen PNG writer is the desktop's tool).
set(TOBIN_WEB_PREFIX "" CACHE PATH "Where web/build-libs.sh installed SDL2, SDL2_ttf, FreeType and Box2D")
set(TOBIN_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
set(TOBIN_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
if(NOT EXISTS "${TOBIN_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TOBIN_WEB_PREFIX='${TOBIN_WEB_PREFIX}' holds no libSDL2.a: run web/build-libs.sh (make web)")
endif()

function(tobin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    # Emscripten 3.1.6's C++ library has coroutines under their experimental name (see
    # platform/scene/Routine.h), and its EM_ASM blocks name their arguments $0, $1, ...
    -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
  if(TOBIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/store/Store.cpp
  ${CMAKE_SOURCE_DIR}/platform/store/SqliteFile.cpp
  ${CMAKE_SOURCE_DIR}/platform/services/LocalServicesFile.cpp
  ${CMAKE_SOURCE_DIR}/platform/render/Offscreen.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)

add_executable(tobin_web ${PLATFORM_SOURCES} ${GAME_SOURCES} app/web/WebMain.cpp)
tobin_warnings(tobin_web)
target_include_directories(tobin_web PRIVATE ${CMAKE_SOURCE_DIR}
  ${TOBIN_WEB_PREFIX}/include ${TOBIN_WEB_PREFIX}/include/SDL2)
target_compile_definitions(tobin_web PRIVATE TOBIN_VERSION="${PROJECT_VERSION}")
target_link_libraries(tobin_web PRIVATE
  ${TOBIN_WEB_PREFIX}/lib/libSDL2_ttf.a ${TOBIN_WEB_PREFIX}/lib/libfreetype.a
  ${TOBIN_WEB_PREFIX}/lib/libSDL2.a ${TOBIN_WEB_PREFIX}/lib/libbox2d.a)
set_target_properties(tobin_web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${TOBIN_WEB_OUT})
set_property(TARGET tobin_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html)
target_link_options(tobin_web PRIVATE
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/index.html"
  # The two fonts the text is drawn with, where the renderer looks for them first.
  "SHELL:--preload-file ${TOBIN_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${TOBIN_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  -sENVIRONMENT=web
  -sMINIFY_HTML=0  # Debian's emcc cannot run its HTML minifier
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tobin_dump,_tobin_world_to_screen
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  # JavaScript helpers that SDL's audio backend calls but does not declare.
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=tobin_sdl_audio_helpers)
set_property(TARGET tobin_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library.js)
