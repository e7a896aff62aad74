# The page of the browser build. One build without threads, WebGL 2, the browser's fetch,
# IndexedDB under /data, the content packed under /content.
set_target_properties(nightchase PROPERTIES SUFFIX ".html")
set(GAME_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
target_link_options(nightchase PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sSTACK_SIZE=1048576
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_nightchase_flush_settings']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString']"
  --shell-file ${GAME_WEB_DIR}/shell.html
  --pre-js ${GAME_WEB_DIR}/pre.js
  --preload-file ${CMAKE_SOURCE_DIR}/content@/content
  --exclude-file ${CMAKE_SOURCE_DIR}/content/README.md)
set_property(TARGET nightchase APPEND PROPERTY LINK_DEPENDS ${GAME_WEB_DIR}/shell.html ${GAME_WEB_DIR}/pre.js)
# The stand-in host beside the page.
add_custom_command(TARGET nightchase POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${GAME_WEB_DIR}/standin-host.js $<TARGET_FILE_DIR:nightchase>/standin-host.js)
