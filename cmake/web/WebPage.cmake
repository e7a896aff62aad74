# The page of the browser build. One build without threads, WebGL 2, the browser's fetch,
# IndexedDB under /data, the content packed under /content.
set_target_properties(nightchase PROPERTIES SUFFIX ".html")
set(GAME_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
target_link_options(nightchase PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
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

# The chase benchmark compiled to WebAssembly and run by node (`./dev web bench`), against the
# native one (`./dev bench chase`): the same source, workload and output.
add_executable(chase_bench_wasm EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/chase_bench.cpp)
game_link_all(chase_bench_wasm)
target_compile_definitions(chase_bench_wasm PRIVATE GAME_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# As the native bench: the library's stock crowd for --peer dtcrowd, and the nav module's headers.
target_include_directories(chase_bench_wasm SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(chase_bench_wasm PRIVATE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY})
target_link_options(chase_bench_wasm PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1 -lopenal -sUSE_WEBGL2=1 -sFETCH=1)
