# Links the browser build's furrow.js/.wasm and packs the assets and the font into
# furrow.data (the page loads it before main starts).
set(_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(furrow PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=4MB
  # The game's loops (the command driver, the window's frames) stay as they are: each
  # frame awaits the browser's next animation frame, and the stack is kept meanwhile.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # JavaScript helpers SDL2's browser drivers call (the list sits in a file: no shell quoting).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/src/platform/window/web/library-functions.json
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_font}@${_font}")
set_target_properties(furrow PROPERTIES SUFFIX ".js")
set_property(TARGET furrow APPEND PROPERTY LINK_DEPENDS ${_font})
