# Locates the libraries the build links: Debian's packages natively, the cross-built cache
# (written by scripts/setup) for MinGW.

if(HALL_WINDOWS)
  # Dialog templates, images and version information are compiled from .rc files.
  enable_language(RC)

  # printf and scanf behave as in C99 (and as natively), not as the old system library does.
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX
                          _WIN32_WINNT=0x0601 WINVER=0x0601)

  set(HALL_DEPS_DIR "$ENV{HALL_DEPS_DIR}")
  if(NOT HALL_DEPS_DIR)
    if(DEFINED ENV{XDG_CACHE_HOME})
      set(HALL_DEPS_DIR "$ENV{XDG_CACHE_HOME}/hall-deps")
    else()
      set(HALL_DEPS_DIR "$ENV{HOME}/.cache/hall-deps")
    endif()
  endif()
  if(NOT EXISTS "${HALL_DEPS_DIR}/mingw64.cmake")
    message(FATAL_ERROR "The MinGW dependencies are missing: run scripts/setup first.")
  endif()
  include("${HALL_DEPS_DIR}/mingw64.cmake")

  add_library(hall_crypto STATIC IMPORTED GLOBAL)
  set_target_properties(hall_crypto PROPERTIES
    IMPORTED_LOCATION "${HALL_OPENSSL_ROOT}/lib/libcrypto.a"
    INTERFACE_INCLUDE_DIRECTORIES "${HALL_OPENSSL_ROOT}/include"
    INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;bcrypt;advapi32;user32")

  add_library(hall_jsoncpp STATIC IMPORTED GLOBAL)
  set_target_properties(hall_jsoncpp PROPERTIES
    IMPORTED_LOCATION "${HALL_JSONCPP_ROOT}/lib/libjsoncpp.a"
    INTERFACE_INCLUDE_DIRECTORIES "${HALL_JSONCPP_ROOT}/include")

  # Every module shares one C++ runtime: the runtime DLLs sit next to the binaries.
  set(HALL_RUNTIME_DLLS)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
      file(GLOB path /usr/x86_64-w64-mingw32/lib/${dll} /usr/lib/gcc/x86_64-w64-mingw32/*-posix/${dll})
      list(GET path 0 path)
    endif()
    file(COPY "${path}" DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  endforeach()
else()
  find_package(OpenSSL 3.0 REQUIRED COMPONENTS Crypto)
  add_library(hall_crypto INTERFACE)
  target_link_libraries(hall_crypto INTERFACE OpenSSL::Crypto)

  find_package(PkgConfig REQUIRED)
  pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
  add_library(hall_jsoncpp INTERFACE)
  target_link_libraries(hall_jsoncpp INTERFACE PkgConfig::JSONCPP)

  set(HALL_SANITIZE "-fsanitize=address,undefined" "-fno-sanitize-recover=undefined"
                    "-fno-omit-frame-pointer")
  add_compile_options(${HALL_SANITIZE})
  add_link_options(${HALL_SANITIZE})
endif()

find_path(HALL_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
