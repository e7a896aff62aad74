# Web requests go through the browser's fetch (emscripten's fetch library).
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED)
  target_link_options(CURL::libcurl INTERFACE -sFETCH=1)
endif()
set(CURL_FOUND TRUE)
