# The libraries are layers: each may link only libraries of the layers below
# it, registered before it, so that dependencies point one way. A core
# library (no Qt) must also link alone: a program made of all its objects
# and the libraries it names links without undefined symbols.

set_property(GLOBAL PROPERTY TALVENOR_LAYERS "")

function(talvenor_check_layer target)
  get_property(layers GLOBAL PROPERTY TALVENOR_LAYERS)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    foreach(link IN LISTS links)
      if(link MATCHES "^talvenor_" AND NOT link IN_LIST layers)
        message(FATAL_ERROR "${target} links ${link}, which is not a layer below it")
      endif()
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY TALVENOR_LAYERS ${target})
endfunction()

# Call after the library's target_link_libraries.
function(talvenor_library target)
  talvenor_check_layer(${target})
endfunction()

function(talvenor_core_library target)
  talvenor_check_layer(${target})
  set(check ${target}_links_alone)
  add_executable(${check} ${CMAKE_SOURCE_DIR}/cmake/links_alone.cpp)
  target_link_libraries(${check} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${check} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endfunction()
