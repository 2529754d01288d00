# The browser build (emscripten). Its libraries are not the system's: script/web builds SDL2,
# SDL2_image, SDL2_mixer, freetype + SDL2_ttf and SQLite from Debian's source packages into a
# prefix of their own (CW_WEB_PREFIX) and copies the header-only ones (JSON, logging, tweening)
# there. Everything is linked statically into one .wasm.
set(CW_WEB_PREFIX "" CACHE PATH "Prefix with the browser build's libraries (script/web makes it)")
if(NOT CW_WEB_PREFIX OR NOT EXISTS ${CW_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "CW_WEB_PREFIX (${CW_WEB_PREFIX}) has no libSDL2.a: build the libraries with script/web")
endif()
list(APPEND CMAKE_PREFIX_PATH ${CW_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${CW_WEB_PREFIX})

# Ours, not the sysroot's SDL2 config (that one means emscripten's downloaded SDL port).
find_package(SDL2 CONFIG REQUIRED PATHS ${CW_WEB_PREFIX}/lib/cmake/SDL2 NO_DEFAULT_PATH)
# SDL2_image decodes PNG with its built-in stb decoder here, yet its static config still asks for
# libpng: an empty stand-in answers that (nothing links it).
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(freetype CONFIG REQUIRED)
# Static builds name their targets *-static; the modules link the plain names.
foreach(lib IN ITEMS SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
# SDL2_ttf's static config names freetype but does not link it.
set_property(TARGET SDL2_ttf::SDL2_ttf APPEND PROPERTY INTERFACE_LINK_LIBRARIES freetype)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${CW_WEB_PREFIX}/lib/libsqlite3.a
                      INTERFACE_INCLUDE_DIRECTORIES ${CW_WEB_PREFIX}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CW_WEB_PREFIX}/include)
# spdlog and fmt as headers only: no compiled library to build for the browser.
add_library(spdlog::spdlog INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CW_WEB_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
set(TWEENY_INCLUDE_DIR ${CW_WEB_PREFIX}/include)
add_library(cw_tweeny INTERFACE)
target_include_directories(cw_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

# No tests, benchmarks or asset tools in the browser: the art comes packed from a desktop build
# (CW_WEB_ASSETS, its assets.pak), preloaded into the page's file system.
set(CW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(CW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(CW_WEB_ASSETS "" CACHE FILEPATH "The packed assets (a desktop build's assets.pak) the page preloads")
if(NOT EXISTS "${CW_WEB_ASSETS}")
  message(FATAL_ERROR "CW_WEB_ASSETS (${CW_WEB_ASSETS}) is not a file: give a desktop build's assets.pak")
endif()

# Bad data must not end the page: the loaders catch what the JSON parser throws, and a sequence
# catches what its body throws, as on the desktop (emscripten's default would abort instead).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The vector loops written as plain C++ (the portable paths) become wasm SIMD (every current
# browser runs it: Chrome 91, Firefox 89, Safari 16.4).
add_compile_options(-msimd128)
# Its libc++ keeps coroutines in std::experimental (engine/core/coroutine.h); that is fine here.
add_compile_options(-Wno-deprecated-experimental-coroutine)
