# The printer-control builds. Each layer of printctl/ lists its sources in its folder's sources.cmake,
# once, each file marked for both builds or for one (qx_printctl_layer); a build compiles what its
# marks give it, each time with the build's profile. A file of second/ stands in the second build for
# the full build's file that says so, or holds what only the second build has.
set(QX_PRINTCTL_LAYERS link engines api)
set(QX_PRINTCTL_MARKS BOTH FULL SECOND TESTS_BOTH TESTS_FULL TESTS_SECOND)

# qx_printctl_layer(layer BOTH ... FULL ... SECOND ... TESTS_BOTH ... TESTS_FULL ... TESTS_SECOND ...)
# The layer's sources and tests, paths from printctl/: BOTH for both builds, FULL for the full build
# only, SECOND for the second build only. A file named twice, or named nowhere that exists, is a
# configure error.
macro(qx_printctl_layer layer)
  cmake_parse_arguments(QX_LAYER "" "" "${QX_PRINTCTL_MARKS}" ${ARGN})
  if(QX_LAYER_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${layer}: unmarked sources ${QX_LAYER_UNPARSED_ARGUMENTS}")
  endif()
  set(QX_LAYER_ALL)
  foreach(mark ${QX_PRINTCTL_MARKS})
    list(TRANSFORM QX_LAYER_${mark} PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(QX_${layer}_${mark} ${QX_LAYER_${mark}})
    list(APPEND QX_LAYER_ALL ${QX_LAYER_${mark}})
  endforeach()
  set(QX_LAYER_UNIQUE ${QX_LAYER_ALL})
  list(REMOVE_DUPLICATES QX_LAYER_UNIQUE)
  if(NOT QX_LAYER_UNIQUE STREQUAL QX_LAYER_ALL)
    message(FATAL_ERROR "${layer}: a file is named more than once")
  endif()
endmacro()
foreach(layer ${QX_PRINTCTL_LAYERS})
  include(${CMAKE_CURRENT_SOURCE_DIR}/${layer}/sources.cmake)
endforeach()

# The udev rules are checked against the model tables where they lie in the tree.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/link/udev_rules_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "QX_UDEV_RULES_FILE=\"${CMAKE_SOURCE_DIR}/data/udev/70-qx-printers.rules\"")

# The fuzz harnesses take apart what printers and files send, which the link layer parses: a fuzz
# build compiles that layer and, of engines/, the process's global objects and what they hold (a
# harness of another layer adds its own file).
set(QX_FUZZ_TAKES_ENGINES process_globals print_data print_data_list print_data_effect_copy
    print_data_derived_records print_data_qxa record_checks temp_image_file dll_func dll_func_slots
    dll_func_build_slots)
list(TRANSFORM QX_FUZZ_TAKES_ENGINES REPLACE "(.+)" "${CMAKE_CURRENT_SOURCE_DIR}/engines/\\1.cpp")

# qx_printctl_sources(out build): the sources of every layer for the build (FULL or SECOND). A target
# compiles its files in batches (qx_library.cmake), in the order given: layer by layer from the lowest,
# each by path, and the second build's own after them all, so that which files share a batch stays as
# it was when the layers' folders were globbed.
function(qx_printctl_sources out build)
  set(second)
  set(result)
  foreach(layer ${QX_PRINTCTL_LAYERS})
    set(ordered ${QX_${layer}_BOTH})
    if(build STREQUAL "FULL")
      list(APPEND ordered ${QX_${layer}_FULL})
    else()
      list(APPEND second ${QX_${layer}_SECOND})
    endif()
    list(SORT ordered)
    list(APPEND result ${ordered})
  endforeach()
  list(SORT second)
  set(${out} ${result} ${second} PARENT_SCOPE)
endfunction()

# qx_printctl_build(NAME fendral PROFILE FULL|SECOND USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
# The build's sources compiled with its profile into a static core (what the tests link), and a shared
# library that holds the whole core and the library entry.
function(qx_printctl_build)
  cmake_parse_arguments(ARG "" "NAME;PROFILE;USB_LIBRARY;VERSION_NODE" "" ${ARGN})
  qx_printctl_sources(sources ${ARG_PROFILE})
  if(QX_FUZZ AND ARG_PROFILE STREQUAL "FULL")
    set(sources ${QX_link_BOTH} ${QX_link_FULL})
    foreach(file ${QX_engines_BOTH} ${QX_engines_FULL})
      if(file IN_LIST QX_FUZZ_TAKES_ENGINES)
        list(APPEND sources ${file})
      endif()
    endforeach()
  endif()
  set(core ${ARG_NAME}_core)
  add_library(${core} STATIC ${sources})
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${core} PUBLIC QX_BUILD_PROFILE_${ARG_PROFILE}=1)
  target_link_libraries(${core} PUBLIC qxplatform qx_headers qx_imaging ${ARG_USB_LIBRARY} Threads::Threads)
  set_target_properties(${core} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  # The entry's process attach uses the core's global objects, and the loader runs a library's
  # initialisers in link order: the entry is linked after the core, so that they are built first.
  add_library(${ARG_NAME}_entry STATIC ${CMAKE_CURRENT_SOURCE_DIR}/api/dll_main.cpp)
  target_include_directories(${ARG_NAME}_entry PRIVATE $<TARGET_PROPERTY:${core},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${ARG_NAME}_entry PRIVATE QX_BUILD_PROFILE_${ARG_PROFILE}=1)
  target_link_libraries(${ARG_NAME}_entry PRIVATE qxplatform qx_headers)
  set_target_properties(${ARG_NAME}_entry PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_image.cpp)
  file(CONFIGURE OUTPUT ${image} CONTENT "// ${ARG_NAME}: the core and the library entry, linked in this order.\n")
  add_library(${ARG_NAME} SHARED ${image})
  target_link_libraries(${ARG_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${core}>")
  if(TARGET ${ARG_NAME}_resources)
    target_link_libraries(${ARG_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_NAME}_resources>")
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_NAME}_entry>")
  qx_export_library(${ARG_NAME} VERSION_NODE ${ARG_VERSION_NODE} SYMBOLS "QX*" "PS*")

  if(NOT QX_BUILD_TESTS)
    return()
  endif()
  # The full build's tests, a program per layer; the second build's, one program of the tests of
  # second/ and the shared tests that hold for it too.
  if(ARG_PROFILE STREQUAL "FULL")
    set(programs)
    foreach(layer ${QX_PRINTCTL_LAYERS})
      set(${layer}_tests ${QX_${layer}_TESTS_BOTH} ${QX_${layer}_TESTS_FULL})
      list(APPEND programs ${layer})
    endforeach()
  else()
    set(second_tests)
    foreach(layer ${QX_PRINTCTL_LAYERS})
      list(APPEND second_tests ${QX_${layer}_TESTS_BOTH} ${QX_${layer}_TESTS_SECOND})
    endforeach()
    set(programs second)
  endif()
  foreach(program ${programs})
    set(test ${ARG_NAME}_${program}_tests)
    qx_add_test(${test} SOURCES ${${program}_tests} LIBS ${core} qx_test_support qxsim)
    add_dependencies(${test} ${ARG_NAME})
    # The print path reads the shipped product files beside the program, even in a build of the test
    # programs alone.
    if(TARGET qx_product_files)
      add_dependencies(${test} qx_product_files)
    endif()
  endforeach()
endfunction()

qx_printctl_build(NAME fendral PROFILE FULL USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
qx_printctl_build(NAME pelvant PROFILE SECOND USB_LIBRARY qorvist VERSION_NODE PELVANT_1)
# The second build's tests load both libraries into one process.
if(QX_BUILD_TESTS)
  add_dependencies(pelvant_second_tests fendral)
endif()
