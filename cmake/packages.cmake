# The libraries the build needs. A missing one stops the configure step with
# the Debian package that provides it and, where there is one, the option
# that builds without that part.

function(toolset_missing what package option)
  set(text "${what} not found: install the Debian package ${package} "
           "(bash tools/setup.sh installs all the build needs)")
  if(option)
    list(APPEND text ", or configure with -D${option}=OFF to build without it")
  endif()
  string(JOIN "" text ${text})
  message(FATAL_ERROR "${text}.")
endfunction()

# toolset_require(PACKAGE DEBIAN debian-package [OPTION option] [find_package arguments...])
macro(toolset_require name)
  cmake_parse_arguments(_require "" "DEBIAN;OPTION" "" ${ARGN})
  find_package(${name} ${_require_UNPARSED_ARGUMENTS} QUIET)
  if(NOT ${name}_FOUND)
    toolset_missing("${name}" "${_require_DEBIAN}" "${_require_OPTION}")
  endif()
endmacro()

toolset_require(PNG DEBIAN libpng-dev)
toolset_require(ZLIB DEBIAN zlib1g-dev)

# libpng as the programs link it: its static archive (with zlib's) where
# TOOLSET_STATIC asks for it and the -dev packages carry one, else shared.
add_library(toolset_png INTERFACE)
if(TOOLSET_STATIC)
  find_library(TOOLSET_PNG_ARCHIVE NAMES libpng16.a libpng.a)
  find_library(TOOLSET_ZLIB_ARCHIVE NAMES libz.a)
endif()
if(TOOLSET_STATIC AND TOOLSET_PNG_ARCHIVE AND TOOLSET_ZLIB_ARCHIVE)
  target_link_libraries(toolset_png INTERFACE ${TOOLSET_PNG_ARCHIVE} ${TOOLSET_ZLIB_ARCHIVE} m)
  target_include_directories(toolset_png INTERFACE ${PNG_INCLUDE_DIRS})
else()
  if(TOOLSET_STATIC)
    message(STATUS "No static libpng or zlib archive: the programs link them shared")
  endif()
  target_link_libraries(toolset_png INTERFACE PNG::PNG)
endif()

if(TOOLSET_SDL)
  toolset_require(SDL2 DEBIAN libsdl2-dev OPTION TOOLSET_SDL)
endif()

if(TOOLSET_TESTS)
  toolset_require(GTest DEBIAN libgtest-dev OPTION TOOLSET_TESTS)
  if(NOT TARGET GTest::gmock)
    toolset_missing("Google Mock" libgmock-dev TOOLSET_TESTS)
  endif()
  # The layering check and the window session are Python scripts.
  toolset_require(Python3 DEBIAN python3 OPTION TOOLSET_TESTS COMPONENTS Interpreter)
endif()

if(TOOLSET_BENCH)
  toolset_require(benchmark DEBIAN libbenchmark-dev OPTION TOOLSET_BENCH)
  # The codec benchmarks compare with LZ4.
  find_library(LZ4_LIBRARY lz4)
  find_path(LZ4_INCLUDE_DIR lz4.h)
  if(NOT LZ4_LIBRARY OR NOT LZ4_INCLUDE_DIR)
    toolset_missing("LZ4" liblz4-dev TOOLSET_BENCH)
  endif()
  add_library(toolset_lz4 INTERFACE IMPORTED)
  target_include_directories(toolset_lz4 INTERFACE ${LZ4_INCLUDE_DIR})
  target_link_libraries(toolset_lz4 INTERFACE ${LZ4_LIBRARY})
endif()

if(TOOLSET_FUZZ)
  # libFuzzer's runtime comes in a package of its own, numbered like clang.
  include(CheckCXXSourceCompiles)
  if(NOT TOOLSET_HAVE_LIBFUZZER)
    unset(TOOLSET_HAVE_LIBFUZZER CACHE)  # look again once the package is there
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "#include <cstddef>
     #include <cstdint>
     extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    TOOLSET_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT TOOLSET_HAVE_LIBFUZZER)
    string(REGEX MATCH "^[0-9]+" clang_major "${CMAKE_CXX_COMPILER_VERSION}")
    toolset_missing("The libFuzzer runtime" libclang-rt-${clang_major}-dev TOOLSET_FUZZ)
  endif()
endif()
