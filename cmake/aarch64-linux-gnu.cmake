# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch packages:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# (script/test-arm64 installs what it needs). Tests run through qemu-user when it is there; the
# asset tools are built for and run on the build machine (tools/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and packages from the arm64 side only; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(CW_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(CW_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CW_QEMU_AARCH64})
endif()
