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

# hall_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test program per module, registered as one CTest test: every process start under
# Wine costs time, so cases are grouped inside the program. Every program links the shared
# test support (tests/support).
#
# The program runs its cases twice, in a shuffled order (the seed is printed, and
# --gtest_random_seed=<seed> repeats an order): a case that leans on what an earlier case left
# behind, or that leaves state the next run trips over, fails here and not by chance later.
function(hall_add_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} hall_test_support GTest::gtest_main)
  if(HALL_WINDOWS)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_repeat=2 --gtest_shuffle
           WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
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
