# What keeps a cold build cheap: precompiled Qt and standard headers, sources
# compiled in unity batches, and no more debug information than is read.
#
# Every translation unit used to parse the same Qt headers for seconds before
# reaching its own code; with the headers precompiled once per kind of target
# and sources compiled in batches, that cost is paid a few times per build.

option(ONDO_PCH "Precompile the Qt and standard headers" ON)
option(ONDO_UNITY "Compile sources in unity batches" ON)
# A batch is cut after about this many bytes of source, so that an edit
# recompiles a few files' worth, not a whole folder. Each batch pays for
# the templates its sources share once: a library built in batches of
# 120 kB cost about a third less CPU than in batches of 50 kB, and larger
# batches gained little more while two cores had fewer batches to share.
set(ONDO_UNITY_BYTES 120000 CACHE STRING "Bytes of source per unity batch")
# full for local builds that a debugger reads; lines (-g1: enough for the
# sanitizers' and crash stack traces) or none where nobody debugs, as in CI.
set(ONDO_DEBUG_INFO full CACHE STRING "Debug information: full, lines or none")
set_property(CACHE ONDO_DEBUG_INFO PROPERTY STRINGS full lines none)

if(NOT ONDO_DEBUG_INFO STREQUAL "full")
  if(ONDO_DEBUG_INFO STREQUAL "lines")
    set(_ondo_g -g1)
  elseif(ONDO_DEBUG_INFO STREQUAL "none")
    set(_ondo_g -g0)
  else()
    message(FATAL_ERROR "ONDO_DEBUG_INFO must be full, lines or none, not ${ONDO_DEBUG_INFO}")
  endif()
  foreach(_config DEBUG RELWITHDEBINFO)
    foreach(_lang C CXX)
      string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " _flags "${CMAKE_${_lang}_FLAGS_${_config}}")
      set(CMAKE_${_lang}_FLAGS_${_config} "${_flags} ${_ondo_g}")
    endforeach()
  endforeach()
endif()

# The headers nearly every unit includes. Their cost is paid once per kind of
# target; a unit must still include what it uses, as if this list were empty.
set(ONDO_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib>
  <cstring> <exception> <functional> <limits> <map> <memory> <mutex> <set>
  <stdexcept> <string> <type_traits> <unordered_map> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile>
  <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QObject> <QRegularExpression>
  <QString> <QStringList> <QVariant>
  <QColor> <QFont> <QImage> <QPainter> <QWidget>)
set(ONDO_PCH_TEST_HEADERS ${ONDO_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# Three precompiled headers serve everything, each built by a small target of
# its own with the same flags as its users: one for the static libraries, one
# for the test programs (with GoogleTest) and one for the other programs.
# GCC takes a precompiled header only where the code-generation options and
# the macros it saw are the same: the libraries are compiled position-
# independent, the programs as executables, and GoogleTest's users get
# GoogleTest's macros.
function(_ondo_pch_owner kind)
  set(name ondo_pch_${kind})
  if(TARGET ${name})
    return()
  endif()
  set(_stub ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  set(_headers ${ONDO_PCH_HEADERS})
  if(kind STREQUAL "library")
    file(CONFIGURE OUTPUT ${_stub} CONTENT "// Holds the precompiled header that the libraries reuse.\n")
    add_library(${name} STATIC ${_stub})
  else()
    # A program of its own, so that it is compiled as the programs are.
    file(CONFIGURE OUTPUT ${_stub}
         CONTENT "// Holds the precompiled header that the programs reuse.\nint main() { return 0; }\n")
    add_executable(${name} ${_stub})
    if(kind STREQUAL "test")
      target_link_libraries(${name} PRIVATE GTest::gtest)
      set(_headers ${ONDO_PCH_TEST_HEADERS})
      _ondo_test_optimisation(${name})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::DBus)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${_headers})
endfunction()

# Test code is compiled once and run once per build: in the optimised
# builds it is compiled at -O1, which costs about a quarter less than -O2;
# the libraries it tests keep the build's level. (Its precompiled header is
# made with the same level, so that GCC takes it.)
option(ONDO_TEST_O1 "Compile test programs at -O1 in optimised builds" ON)
function(_ondo_test_optimisation target)
  if(ONDO_TEST_O1)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
  endif()
endfunction()

# ondo_speed_up(<target> library|test|program): gives the target the
# precompiled header of its kind and compiles its sources in unity batches.
function(ondo_speed_up target kind)
  if(kind STREQUAL "test")
    _ondo_test_optimisation(${target})
  endif()
  if(ONDO_PCH)
    _ondo_pch_owner(${kind})
    target_precompile_headers(${target} REUSE_FROM ondo_pch_${kind})
  endif()
  if(NOT ONDO_UNITY)
    return()
  endif()
  # Batches in source order, each cut after ONDO_UNITY_BYTES; a source that
  # is large on its own makes a batch by itself.
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_batch 0)
  set(_bytes 0)
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${_source})
      set(_source ${_dir}/${_source})
    endif()
    file(SIZE ${_source} _size)
    if(_bytes GREATER 0)
      math(EXPR _after "${_bytes} + ${_size}")
      if(_after GREATER ONDO_UNITY_BYTES)
        math(EXPR _batch "${_batch} + 1")
        set(_bytes 0)
      endif()
    endif()
    math(EXPR _bytes "${_bytes} + ${_size}")
    set_property(SOURCE ${_source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${_batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A batch includes its sources, so GCC takes them for headers and warns of
  # every class that uses a type of an anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
