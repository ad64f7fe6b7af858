# GoogleTest is built from the sources Debian installs, once per build tree.

# The one time-out of every test, in seconds (the end-to-end tests need the most): CTest ends
# a test that runs longer. It is CTest's default, so no test sets a time-out of its own.
set(HALL_TEST_TIMEOUT 900)
set(DART_TESTING_TIMEOUT ${HALL_TEST_TIMEOUT} CACHE STRING "Time-out of each test, in seconds" FORCE)

include(CTest)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# hall_add_test(<name> SOURCES <files...> LIBS <targets...> [OWN_DESKTOP])
# One test program per module, registered as one CTest test: every process start under
# Wine costs time, so cases are grouped inside the program. Every program links the shared
# test support (tests/support), and those of the layers above the common library its doubles
# (common/testdoubles).
#
# The program runs its cases twice, in a shuffled order (the seed is printed, and
# --gtest_random_seed=<seed> repeats an order): a case that leans on what an earlier case left
# behind, or that leaves state the next run trips over, fails here and not by chance later.
# OWN_DESKTOP: under Wine, the program runs on a desktop of its own (hall_add_desktop_test
# below).
function(hall_add_test name)
  cmake_parse_arguments(arg "OWN_DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} hall_test_support GTest::gtest_main)
  if(TARGET common_test_doubles)
    target_link_libraries(${name} PRIVATE common_test_doubles)
  endif()
  if(HALL_WINDOWS)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  set(arguments --gtest_brief=1 --gtest_repeat=2 --gtest_shuffle)
  if(arg_OWN_DESKTOP AND HALL_WINDOWS)
    hall_add_desktop_test(${name} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> ${arguments}
                          WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${name} ${arguments} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
endfunction()

# hall_add_desktop_test(<name> COMMAND <command...> [WORKING_DIRECTORY <dir>] [WITH <dir>])
# A test that types into the focused window or whose windows take the focus: it runs on a
# desktop of its own (cmake/own-desktop: a private X server and a copy of the booted Wine
# prefix, in build/win64/desktops/<name>), so such tests run beside each other and beside the rest,
# not one at a time on the shared display. A Windows program is named with the emulator
# before it (${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:...>). WITH: a program folder the
# test changes, copied to build/win64/desktops/<name>/<its name> for the command to run from there.
# These are the longest tests: they start first.
function(hall_add_desktop_test name)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY;WITH" "COMMAND" ${ARGN})
  set(directory ${arg_WORKING_DIRECTORY})
  if(NOT directory)
    set(directory ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(with)
  if(arg_WITH)
    set(with --with ${arg_WITH})
  endif()
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/own-desktop ${with} ${CMAKE_BINARY_DIR}/desktops/${name} ${arg_COMMAND}
           WORKING_DIRECTORY ${directory})
  set_tests_properties(${name} PROPERTIES COST 100)
endfunction()

# hall_add_fuzz(<name> SOURCES <files...> [INCLUDES <dirs...>] [DEFINES <names...>]
#               [LINK <flags...>] [DEPENDS <files...>] [GROUP <target>])
# A libFuzzer target over a reader of outside input: bin/<name>, built natively on request
# (`ninja -C build/native <name>`, or its group's target) with clang, libFuzzer and the address
# and undefined-behaviour sanitizers, from the sources given (the fuzz program first, then what
# it reads with). Nothing when the build is the Windows one or clang++ is missing. clang lacks
# the GBK literal encoding, so literals keep their UTF-8 bytes in these programs. DEPENDS names
# headers whose change should rebuild it; GROUP adds it to a target that builds several.
function(hall_add_fuzz name)
  cmake_parse_arguments(arg "" "GROUP" "SOURCES;INCLUDES;DEFINES;LINK;DEPENDS" ${ARGN})
  if(HALL_WINDOWS)
    return()
  endif()
  find_program(HALL_CLANGXX NAMES clang++)
  if(NOT HALL_CLANGXX)
    return()
  endif()
  set(flags -g -O1 -std=c++17 -fsanitize=fuzzer,address,undefined)
  foreach(dir IN LISTS arg_INCLUDES)
    list(APPEND flags -I${dir})
  endforeach()
  foreach(definition IN LISTS arg_DEFINES)
    list(APPEND flags -D${definition})
  endforeach()
  set(sources)
  foreach(file IN LISTS arg_SOURCES)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND sources ${file})
  endforeach()
  set(output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${HALL_CLANGXX} ${flags} ${sources} ${arg_LINK} -o ${output}
    DEPENDS ${sources} ${arg_DEPENDS}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  list(GET sources 0 program)
  add_custom_target(${name} DEPENDS ${output} SOURCES ${program})
  if(arg_GROUP)
    if(NOT TARGET ${arg_GROUP})
      add_custom_target(${arg_GROUP})
    endif()
    add_dependencies(${arg_GROUP} ${name})
  endif()
endfunction()
