# The acceptance harness in a target: its source and the paths of the
# programs it starts. Used by the acceptance suite and the start-up bench.
function(ondo_acceptance_harness target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/acceptance/AcceptanceHarness.cpp
                 ${CMAKE_SOURCE_DIR}/tests/acceptance/AcceptanceHarness.h)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/acceptance)
  set(_server "")
  if(TARGET ondo-planserver)
    set(_server $<TARGET_FILE:ondo-planserver>)
    add_dependencies(${target} ondo-planserver)
  endif()
  target_compile_definitions(${target} PRIVATE
    ONDO_ACCEPT_VIEWER="$<TARGET_FILE:ondo>"
    ONDO_ACCEPT_SCREENSHOT="$<TARGET_FILE:ondo-screenshot>"
    ONDO_ACCEPT_PLANSERVER="${_server}"
    ONDO_ACCEPT_EXAMPLES="${CMAKE_SOURCE_DIR}/examples")
  add_dependencies(${target} ondo ondo-screenshot)
endfunction()
