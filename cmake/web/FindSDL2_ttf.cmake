# Text is drawn with stb_truetype on the web (GlyphAtlas); nothing to link.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
endif()
set(SDL2_ttf_FOUND TRUE)
