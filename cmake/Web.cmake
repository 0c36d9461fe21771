# The browser build's libraries (scripts/web.sh stages them in FURROW_WEB_DEPS), under
# the same target names the desktop build finds, so every folder links as it does there.
set(FURROW_WEB_DEPS "" CACHE PATH "Folder with include/ and lib/ of the web build's libraries")
if(NOT FURROW_WEB_DEPS)
  message(FATAL_ERROR "the web build needs -DFURROW_WEB_DEPS=<folder> (scripts/web.sh sets it)")
endif()
set(_inc ${FURROW_WEB_DEPS}/include)
set(_lib ${FURROW_WEB_DEPS}/lib)
set(FURROW_TESTS OFF CACHE BOOL "" FORCE)
set(FURROW_BENCH OFF CACHE BOOL "" FORCE)

function(_furrow_web_target name)
  cmake_parse_arguments(A "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(A_INCLUDE)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDE}")
  endif()
  if(A_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${A_LIBS}")
  endif()
  if(A_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${A_OPTIONS}")
  endif()
endfunction()

# One thread: the browser's. What runs on workers on the desktop runs on the main
# thread's event loop here (see the web/ sources of net, sdk and runtime).
_furrow_web_target(Threads::Threads)
_furrow_web_target(nlohmann_json::nlohmann_json INCLUDE ${_inc})
_furrow_web_target(glm::glm INCLUDE ${_inc})
_furrow_web_target(SQLite::SQLite3 INCLUDE ${_inc} LIBS ${_lib}/libsqlite3.a)
# Web requests go through the browser's fetch.
_furrow_web_target(CURL::libcurl LIBS "-sFETCH=1")
_furrow_web_target(SDL2::SDL2 INCLUDE ${_inc}/SDL2 LIBS ${_lib}/libSDL2.a)
# Text is rasterised by stb_truetype behind the same calls the desktop makes of SDL2_ttf.
_furrow_web_target(PkgConfig::SDL2_TTF INCLUDE ${PROJECT_SOURCE_DIR}/src/platform/window/web/include)
# find_package(ZLIB) takes these as found.
set(ZLIB_INCLUDE_DIR ${_inc} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${_lib}/libz.a CACHE FILEPATH "" FORCE)
_furrow_web_target(PkgConfig::STB INCLUDE "${_inc}/stb;${_inc}")

