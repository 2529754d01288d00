# cmake -DSOURCE_DIR=<source root> -P check_platform_ifs.cmake
# A platform is a folder of files (engine/platform/<desktop|web|android>/, app/<platform>/, chosen
# by CMake), never an #if in a shared file. Fails, naming each file and line, when a file of the
# engine, the SDK stand-ins, the game or the app outside such a folder tests a platform's macro.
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
  if(file MATCHES "/(desktop|web|android)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)")
  foreach(line IN LISTS lines)
    if(line MATCHES "(__EMSCRIPTEN|EMSCRIPTEN|__ANDROID|ANDROID|__linux|_WIN32|__APPLE|TARGET_OS_)")
      string(STRIP "${line}" shown)
      message("${file}: ${shown}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} platform #if(s) in shared files: put what differs behind "
                      "engine/platform/platform.h, in the platforms' own folders")
endif()
message(STATUS "No platform #if in shared files (${CMAKE_CURRENT_LIST_FILE})")
