# Copies a built assets folder into a build tree (CW_PREBUILT_ASSETS).
#   cmake -DFROM=<assets folder> -DTO=<build>/assets -P copy_assets.cmake
if(NOT FROM OR NOT TO OR NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "copy_assets.cmake: give -DFROM=<assets folder> and -DTO=<dir>")
endif()
file(MAKE_DIRECTORY "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
