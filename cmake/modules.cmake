# cw_header_tree(<target> <PUBLIC|PRIVATE|INTERFACE> [RECURSE] <folders...>)
# Gives <target> an include folder of its own in the build tree holding only the headers of
# <folders> (source-relative; links to the sources), under their source-relative paths. Headers are
# included as "engine/core/object.h" as before, but a file finds one only when its target owns that
# folder or links (publicly, through the chain) to a target that does: an include across the layers
# that the CMakeLists.txt files do not declare fails to compile. The folder is rebuilt at each
# configure, and CONFIGURE_DEPENDS brings a header added or removed into the next build by itself.
function(cw_header_tree target scope)
  cmake_parse_arguments(H "RECURSE" "" "" ${ARGN})
  set(tree ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  if(H_RECURSE)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  foreach(folder IN LISTS H_UNPARSED_ARGUMENTS)
    file(${glob} headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.inl)
    foreach(header IN LISTS headers)
      get_filename_component(dir ${tree}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${tree}/${header} SYMBOLIC COPY_ON_ERROR)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} ${tree})
endfunction()

# cw_module(NAME <target> [DEPS <targets...>])
# Builds every .cpp in the calling folder into a static library <target>; its headers (included
# as "engine/core/object.h" etc.) are in reach of its own sources and of the targets that link it,
# and the headers of its DEPS are in reach of it (cw_header_tree).
function(cw_module)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # A module may depend only on modules set up before it (the order of CW_MODULE_DIRS, engine
  # first, then sdk, then the game's folders): arrows point down the layers.
  foreach(dep IN LISTS M_DEPS)
    if(dep MATCHES "^cw_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${folder}: ${M_NAME} depends on ${dep}, which is not a module set up "
                          "before it in CW_MODULE_DIRS (CMakeLists.txt): a dependency may only "
                          "point down the layers (or ${dep} is left out of this build tree)")
    endif()
  endforeach()
  # A module with per-platform files (desktop/, web/, android/) builds those of CW_PLATFORM only.
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${CW_PLATFORM}/*.cpp)
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    cw_header_tree(${M_NAME} PUBLIC ${folder})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    target_compile_options(${M_NAME} PRIVATE ${CW_WARNINGS})
  else()
    add_library(${M_NAME} INTERFACE)
    cw_header_tree(${M_NAME} INTERFACE ${folder})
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

# cw_layering_probe(NAME <name> MODULE <target> INCLUDE <header> EXPECT <compiles|fails>)
# A CTest test that compiles one line, #include "<header>", with what <target>'s own sources have in
# reach, and passes when that compiles (EXPECT compiles) or fails for want of the header (EXPECT
# fails): the proof that the layering is enforced by the compiler and not only by habit.
function(cw_layering_probe)
  cmake_parse_arguments(P "" "NAME;MODULE;INCLUDE;EXPECT" "" ${ARGN})
  if(NOT TARGET ${P_MODULE})
    return()  # left out of this build tree
  endif()
  # A header that is not there at all would make a "fails" probe pass for the wrong reason.
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${P_INCLUDE})
    message(FATAL_ERROR "cw_layering_probe(${P_NAME}): there is no ${P_INCLUDE} to include")
  endif()
  set(src ${CMAKE_BINARY_DIR}/layering-probes/${P_NAME}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${P_INCLUDE}\"\n")
  add_library(cw_probe_${P_NAME} OBJECT EXCLUDE_FROM_ALL ${src})
  target_link_libraries(cw_probe_${P_NAME} PRIVATE ${P_MODULE})
  add_test(NAME layering.${P_NAME}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target cw_probe_${P_NAME})
  set_tests_properties(layering.${P_NAME} PROPERTIES RESOURCE_LOCK build-tree LABELS layering)
  if(P_EXPECT STREQUAL "fails")
    string(REPLACE "." "\\." header ${P_INCLUDE})
    # g++: "fatal error: a/b.h: No such file or directory"; clang: "fatal error: 'a/b.h' file not found"
    set_tests_properties(layering.${P_NAME} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${header}: No such file or directory;'${header}' file not found")
  endif()
endfunction()
