# One static library per top-level folder, its sources found by glob so that
# units can be added without touching the build files.
set(ONDO_LIBRARIES "" CACHE INTERNAL "")

function(ondo_library name)
  set(deps ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h)
  # A folder's main.cpp is a program of its own, not part of the library.
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  set(_has_cpp FALSE)
  foreach(s IN LISTS _sources)
    if(s MATCHES "\\.cpp$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(NOT _has_cpp)
    # Pass the dependencies through, so that a folder above still finds them.
    set(_through "")
    foreach(d IN LISTS deps)
      get_property(_sub GLOBAL PROPERTY ONDO_DEPS_${d})
      list(APPEND _through ${_sub})
    endforeach()
    set_property(GLOBAL PROPERTY ONDO_DEPS_${name} ${_through})
    return()
  endif()
  set(target ondo_${name})
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  foreach(d IN LISTS deps)
    get_property(_sub GLOBAL PROPERTY ONDO_DEPS_${d})
    foreach(s IN LISTS _sub)
      target_link_libraries(${target} PUBLIC ${s})
    endforeach()
  endforeach()
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::DBus
    pugixml::pugixml ZLIB::ZLIB CURL::libcurl OpenSSL::Crypto OpenSSL::SSL
    PkgConfig::LIBZIP PkgConfig::PCRE2)
  string(TOUPPER ${name} _upper)
  target_compile_definitions(${target} PUBLIC ONDO_HAS_${_upper}=1)
  ondo_speed_up(${target} library)
  set(ONDO_LIBRARIES ${ONDO_LIBRARIES} ${target} CACHE INTERNAL "")
  set_property(GLOBAL PROPERTY ONDO_DEPS_${name} ${target})
endfunction()

function(ondo_link_all target)
  # Link order: later libraries first, so that static dependencies resolve.
  set(_libs ${ONDO_LIBRARIES})
  list(REVERSE _libs)
  target_link_libraries(${target} PRIVATE ${_libs})
endfunction()
