# cmake -DSOURCE_DIR=<source root> -P check_sdl_calls.cmake
# SDL belongs to a few places only: the platform layer, the window, the renderer, the audio device,
# the picture decoder and the font rasteriser. Everything else reaches the system through them, so
# a port touches those files and no others. Fails, naming each file and line, when another file of
# the engine, the SDK stand-ins, the game or the app includes an SDL header or names an SDL (or
# SDL_mixer, SDL_image, SDL_ttf) function, type or constant. Comments and string literals do not
# count. Tests and build-machine tools may use SDL as they like.
set(allowed
  engine/platform/
  engine/render/window\\.
  engine/render/renderer\\.
  engine/audio/
  engine/gfx/png_decoder\\.
  engine/ui/text\\.)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.inl
     ${SOURCE_DIR}/sdk/*.cpp ${SOURCE_DIR}/sdk/*.h
     ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.inl
     ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h)
if(NOT files)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
set(found 0)
foreach(file IN LISTS files)
  set(skip FALSE)
  foreach(place IN LISTS allowed)
    if(file MATCHES "^${place}")
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "SDL|Mix_|IMG_|TTF_")
  foreach(line IN LISTS lines)
    set(code "${line}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")  # string literals
    string(REGEX REPLACE "//.*$" "" code "${code}")                        # a line's comment
    if(code MATCHES "^[ \t]*\\*")  # inside a block comment
      continue()
    endif()
    if(code MATCHES "#[ \t]*include[ \t]*<SDL" OR
       code MATCHES "(^|[^A-Za-z0-9_])(SDL|SDLK|Mix|IMG|TTF)_[A-Za-z0-9_]+")
      string(STRIP "${line}" shown)
      message("${file}: ${shown}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} use(s) of SDL outside the platform layer, the window, the "
                      "renderer, the audio device, the picture decoder and the font rasteriser")
endif()
message(STATUS "SDL is used only where it belongs (${CMAKE_CURRENT_LIST_FILE})")
