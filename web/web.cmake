# The browser build's half of the CMake set-up, included instead of the desktop package look-ups when
# CMake runs under emcmake. The libraries come from the sysroot that scripts/build-web-deps.sh fills
# from Debian's source packages; nothing is fetched and emscripten's own ports stay unused.

set(HUEBLOOM_WEB_DEPS "$ENV{HUEBLOOM_WEB_DEPS}" CACHE PATH "Where build-web-deps.sh put its sysroot's parent")
if(NOT HUEBLOOM_WEB_DEPS)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(HUEBLOOM_WEB_DEPS "$ENV{XDG_CACHE_HOME}/huebloom/web-deps")
  else()
    set(HUEBLOOM_WEB_DEPS "$ENV{HOME}/.cache/huebloom/web-deps")
  endif()
endif()
set(HUEBLOOM_WEB_SYSROOT "${HUEBLOOM_WEB_DEPS}/sysroot")
if(NOT EXISTS "${HUEBLOOM_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${HUEBLOOM_WEB_SYSROOT}: run scripts/build-web-deps.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${HUEBLOOM_WEB_SYSROOT}")
list(APPEND CMAKE_PREFIX_PATH "${HUEBLOOM_WEB_SYSROOT}")

find_package(SDL2 CONFIG REQUIRED PATHS "${HUEBLOOM_WEB_SYSROOT}/lib/cmake/SDL2" NO_DEFAULT_PATH)
find_package(SDL2_image CONFIG REQUIRED PATHS "${HUEBLOOM_WEB_SYSROOT}/lib/cmake/SDL2_image" NO_DEFAULT_PATH)
find_package(SDL2_ttf CONFIG REQUIRED PATHS "${HUEBLOOM_WEB_SYSROOT}/lib/cmake/SDL2_ttf" NO_DEFAULT_PATH)
find_package(SDL2_mixer CONFIG REQUIRED PATHS "${HUEBLOOM_WEB_SYSROOT}/lib/cmake/SDL2_mixer" NO_DEFAULT_PATH)
find_package(libjpeg-turbo CONFIG REQUIRED PATHS "${HUEBLOOM_WEB_SYSROOT}/lib/cmake/libjpeg-turbo" NO_DEFAULT_PATH)

# A static build's configs name their targets "...-static"; the desktop names are given to them.
foreach(pair SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${pair} AND TARGET ${pair}-static)
    add_library(${pair} INTERFACE IMPORTED)
    set_target_properties(${pair} PROPERTIES INTERFACE_LINK_LIBRARIES ${pair}-static)
  endif()
endforeach()
# The static archives the SDL libraries were built against, in link order.
foreach(lib vorbisfile vorbis ogg freetype png16 z)
  list(APPEND HUEBLOOM_WEB_ARCHIVES "${HUEBLOOM_WEB_SYSROOT}/lib/lib${lib}.a")
endforeach()
set_property(TARGET SDL2_mixer::SDL2_mixer APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${HUEBLOOM_WEB_ARCHIVES})
if(NOT TARGET libjpeg-turbo::turbojpeg AND TARGET libjpeg-turbo::turbojpeg-static)
  add_library(libjpeg-turbo::turbojpeg INTERFACE IMPORTED)
  set_target_properties(libjpeg-turbo::turbojpeg PROPERTIES INTERFACE_LINK_LIBRARIES libjpeg-turbo::turbojpeg-static)
endif()

# Header-only libraries, copied into the sysroot from the desktop packages of the same versions.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HUEBLOOM_WEB_SYSROOT}/include")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HUEBLOOM_WEB_SYSROOT}/include")
# The browser's fetch takes libcurl's place and the app runs on the main thread only: these two
# names link nothing here.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# Animated WebP (the mux library holds the animation encoder, over libwebp) and GIF.
add_library(libwebp::webpmux INTERFACE IMPORTED)
set_target_properties(libwebp::webpmux PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HUEBLOOM_WEB_SYSROOT}/include"
  INTERFACE_LINK_LIBRARIES "${HUEBLOOM_WEB_SYSROOT}/lib/libwebpmux.a;${HUEBLOOM_WEB_SYSROOT}/lib/libwebp.a")
add_library(giflib::giflib INTERFACE IMPORTED)
set_target_properties(giflib::giflib PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HUEBLOOM_WEB_SYSROOT}/include"
  INTERFACE_LINK_LIBRARIES "${HUEBLOOM_WEB_SYSROOT}/lib/libgif.a")

# libmypaint and json-c, for the brush mode once it uses them.
if(EXISTS "${HUEBLOOM_WEB_SYSROOT}/lib/libmypaint.a")
  add_library(libmypaint::libmypaint INTERFACE IMPORTED)
  set_target_properties(libmypaint::libmypaint PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${HUEBLOOM_WEB_SYSROOT}/include/libmypaint"
    INTERFACE_LINK_LIBRARIES "${HUEBLOOM_WEB_SYSROOT}/lib/libmypaint.a;${HUEBLOOM_WEB_SYSROOT}/lib/libjson-c.a")
endif()

# Debian's libc++ for emscripten names the coroutine types only under std::experimental and reads
# integers only with from_chars: the compat folder fills both in. Routines hand over to each other
# with symmetric transfer, which needs WebAssembly tail calls (Chrome 112, Firefox 121, Safari 18.2).
# Clang's note that the experimental names will go is expected here.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/src/platform/backends/web/compat")
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# Links the app for the browser: a page from web/shell.html, the resources packed under /resources,
# the data folder on IndexedDB (mounted by the page before main runs).
function(huebloom_web_app target)
  # SDL's audio code calls these page helpers, which only emscripten's own SDL port would pull in. A
  # file keeps their '$' away from the generator's escaping.
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "--shell-file=${PROJECT_SOURCE_DIR}/web/shell.html"
    "--preload-file=${PROJECT_SOURCE_DIR}/resources@/resources"
    "--pre-js=${PROJECT_SOURCE_DIR}/web/datafolder.js"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','HEAPU8']"
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${PROJECT_SOURCE_DIR}/web/shell.html;${PROJECT_SOURCE_DIR}/web/datafolder.js")
  # The installable web app: manifest, icons and a service worker stamped with this build's version.
  find_program(HUEBLOOM_NODE node REQUIRED)
  # Run on every build (hashing the files takes a moment), so that a change to any cached file, the
  # worker's template or an icon is a new version.
  add_custom_target(${target}_pwa ALL
    COMMAND ${HUEBLOOM_NODE} "${PROJECT_SOURCE_DIR}/web/pwa/stamp.mjs" "$<TARGET_FILE_DIR:${target}>"
    DEPENDS ${target} VERBATIM)
endfunction()
