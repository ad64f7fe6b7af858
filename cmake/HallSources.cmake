# Which sources each build compiles, decided in one place by the file's name:
#   Name_win.cpp, Name_winTest.cpp and every .rc file   the Windows build only
#   Name_posix.cpp, Name_posixTest.cpp                  the native build only
#   any other source                                    both builds
# Modules list their sources (or patterns) through hall_sources and never test the platform
# around a list; a source file never wraps its whole body in a platform #if.

# hall_sources(<var> <files or glob patterns...>)
# Sets var to the matching files (relative to the current source folder) that this build
# compiles. Patterns are re-globbed when files are added or removed.
function(hall_sources var)
  foreach(pattern IN LISTS ARGN)
    if(NOT pattern MATCHES "[*?[]" AND NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${pattern}"
       AND NOT EXISTS "${pattern}")
      message(FATAL_ERROR "hall_sources: ${pattern} does not exist in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  file(GLOB candidates LIST_DIRECTORIES false CONFIGURE_DEPENDS ${ARGN})
  set(selected)
  foreach(file IN LISTS candidates)
    get_filename_component(name "${file}" NAME_WE)
    get_filename_component(extension "${file}" LAST_EXT)
    if(name MATCHES "_win(Test)?$" OR extension STREQUAL ".rc")
      set(wanted ${HALL_WINDOWS})
    elseif(name MATCHES "_posix(Test)?$")
      if(HALL_WINDOWS)
        set(wanted OFF)
      else()
        set(wanted ON)
      endif()
    else()
      set(wanted ON)
    endif()
    if(wanted)
      list(APPEND selected "${file}")
    endif()
  endforeach()
  set(${var} ${selected} PARENT_SCOPE)
endfunction()

# hall_windows_only()
# First line of a module whose every target is Windows only (the window layer, the networking
# kernel, the views): the native build skips the rest of the folder.
macro(hall_windows_only)
  if(NOT HALL_WINDOWS)
    return()
  endif()
endmacro()

# hall_native_only()
# First line of a folder built only natively (benchmarks and fuzz targets of the sanitizer build).
macro(hall_native_only)
  if(HALL_WINDOWS)
    return()
  endif()
endmacro()
