# cw_module(NAME <target> [DEPS <targets...>])
# Builds every .cpp in the calling folder into a static library <target>; headers are included as
# "engine/core/object.h" etc. from the source root.
function(cw_module)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    target_compile_options(${M_NAME} PRIVATE ${CW_WARNINGS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

# cw_tests(NAME <exe> DEPS <targets...> [PROPERTIES <ctest properties...>]
#          [STARTS_PROGRAM <gtest filter patterns...>] [SERIAL <gtest filter patterns...>])
# One GoogleTest executable per test folder (the calling folder), each test registered with CTest;
# PROPERTIES go to every test of the executable. The tests that STARTS_PROGRAM matches start
# another program of this build and carry the label starts-program: under an emulator (qemu-user
# without binfmt_misc) that start fails, so the ARM run leaves them out by that label. SERIAL names
# tests among those that must run alone (RUN_SERIAL: one keeps pace with a real-time stream); the
# rest of the executable runs in parallel.
function(cw_tests)
  cmake_parse_arguments(T "" "NAME" "DEPS;PROPERTIES;STARTS_PROGRAM;SERIAL" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A test folder with nothing to build has lost its tests; say so rather than run without them.
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: cw_tests(${T_NAME}) found no .cpp files")
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} cw_test_main GTest::gtest GTest::gmock)
  target_compile_options(${T_NAME} PRIVATE ${CW_WARNINGS})
  target_compile_definitions(${T_NAME} PRIVATE CW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               CW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Under an emulator (a cross build's tests under qemu) a test runs ten to fifteen times slower.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(timeout 1800)
  else()
    set(timeout 300)
  endif()
  # No audio device for any test, on any machine: SDL is pointed at a driver that does not exist,
  # so sound runs silent on the simulated clock (what the engine records is what is checked). A
  # real device would play in real time beside the simulated one, and differ from one machine to
  # the next. Tests that want a device name their own driver (dummy, disk).
  set(properties TIMEOUT ${timeout} ENVIRONMENT SDL_AUDIODRIVER=cw-tests-no-device ${T_PROPERTIES})
  if(T_SERIAL AND NOT T_STARTS_PROGRAM)
    message(FATAL_ERROR "cw_tests(${T_NAME}): SERIAL names tests among STARTS_PROGRAM's")
  endif()
  if(T_STARTS_PROGRAM)
    list(JOIN T_STARTS_PROGRAM ":" starts)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${starts}"
                         PROPERTIES ${properties})
    if(T_SERIAL)
      list(JOIN T_SERIAL ":" serial)
      gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "${starts}-${serial}"
                           PROPERTIES ${properties} LABELS starts-program)
      gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "${serial}"
                           PROPERTIES ${properties} RUN_SERIAL TRUE LABELS starts-program)
    else()
      gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "${starts}"
                           PROPERTIES ${properties} LABELS starts-program)
    endif()
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()
