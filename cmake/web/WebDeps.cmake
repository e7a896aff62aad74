# The browser build's libraries. Header-only ones come from the machine's Debian -dev packages,
# the rest from the prefixes `./dev web` built from Debian's source packages (GAME_WEB_PREFIXES,
# one per library). The Find modules beside this file stand in for the desktop's packages, so
# the modules' own CMakeLists stay as they are.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(GAME_WEB_PREFIXES "" CACHE STRING "Prefixes of the libraries built for the browser")
foreach(_prefix IN LISTS GAME_WEB_PREFIXES)
  get_filename_component(_name ${_prefix} NAME)
  string(REGEX REPLACE "-[0-9].*$" "" _name ${_name})
  set(GAME_WEB_${_name} ${_prefix})
endforeach()
foreach(_lib libsdl2 bullet recastnavigation sqlite3)
  if(NOT GAME_WEB_${_lib})
    message(FATAL_ERROR "GAME_WEB_PREFIXES has no ${_lib}: build with ./dev web")
  endif()
endforeach()

# Header-only libraries: a folder of links to just their headers, so no other host header
# can shadow emscripten's own.
set(GAME_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${GAME_WEB_HEADERS})
foreach(_h nlohmann spdlog fmt glm CLI tiny_gltf.h)
  if(NOT EXISTS /usr/include/${_h})
    message(FATAL_ERROR "/usr/include/${_h} is missing (install the Debian -dev packages: ./dev web)")
  endif()
  file(CREATE_LINK /usr/include/${_h} ${GAME_WEB_HEADERS}/${_h} SYMBOLIC)
endforeach()
file(GLOB _stb /usr/include/stb/*.h)
foreach(_h IN LISTS _stb)
  get_filename_component(_n ${_h} NAME)
  file(CREATE_LINK ${_h} ${GAME_WEB_HEADERS}/${_n} SYMBOLIC)
endforeach()

# pkg-config answers from the files beside this one (OpenAL is emscripten's own).
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_CURRENT_LIST_DIR}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{GAME_WEB_HEADERS} ${GAME_WEB_HEADERS})

# One build without threads; C++ exceptions on (the JSON and command-line readers throw).
add_compile_options(-fexceptions)
# Coroutines are under std::experimental in emscripten's C++ library (compat/coroutine).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Native libraries that emscripten has no use for.
set(RECAST_INCLUDE_DIR ${GAME_WEB_recastnavigation}/include/recastnavigation CACHE PATH "" FORCE)
set(RECAST_LIBRARY ${GAME_WEB_recastnavigation}/lib/libRecast.a CACHE FILEPATH "" FORCE)
set(DETOUR_LIBRARY ${GAME_WEB_recastnavigation}/lib/libDetour.a CACHE FILEPATH "" FORCE)
set(DETOUR_CROWD_LIBRARY ${GAME_WEB_recastnavigation}/lib/libDetourCrowd.a CACHE FILEPATH "" FORCE)
