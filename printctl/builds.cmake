# The printer-control builds. Each layer of printctl/ lists its sources in its folder's sources.cmake,
# once, each file marked for both builds or for one (qx_printctl_layer); a build compiles what its
# marks give it, each time with the build's profile. A file of a layer's second/ folder stands in the
# second build for the full build's file that says so, or holds what only the second build has.
#
# Each layer is a library of its own per build (<build>_link, <build>_engines, <build>_api), linked to
# the layers it calls, the way calls flow: api -> engines -> imaging and link -> usbif -> platform
# (link also uses imaging's types). A layer's include path holds its own root and those of the layers
# below it (cmake/qx_include_roots.cmake), so that an include against the direction of the calls does
# not compile.
set(QX_PRINTCTL_LAYERS link engines api)
set(QX_PRINTCTL_MARKS BOTH FULL SECOND TESTS_BOTH TESTS_FULL TESTS_SECOND)
# What each layer calls, of the printer-control layers.
set(QX_link_CALLS imaging)
set(QX_engines_CALLS link imaging)
set(QX_api_CALLS engines)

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

# qx_printctl_build(NAME fendral PROFILE FULL|SECOND USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
# The build's layer libraries, and the shared library that holds them all and the library entry.
function(qx_printctl_build)
  cmake_parse_arguments(ARG "" "NAME;PROFILE;USB_LIBRARY;VERSION_NODE" "" ${ARGN})
  foreach(layer ${QX_PRINTCTL_LAYERS})
    set(lib ${ARG_NAME}_${layer})
    # A target compiles its files in batches (qx_library.cmake), in the order given: by path, the
    # second build's own after the shared ones.
    set(sources ${QX_${layer}_BOTH})
    if(ARG_PROFILE STREQUAL "FULL")
      list(APPEND sources ${QX_${layer}_FULL})
      list(SORT sources)
    else()
      set(own ${QX_${layer}_SECOND})
      list(SORT sources)
      list(SORT own)
      list(APPEND sources ${own})
    endif()
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PUBLIC ${QX_${layer}_ROOT} ${QX_profile_ROOT})
    target_compile_definitions(${lib} PUBLIC QX_BUILD_PROFILE_${ARG_PROFILE}=1)
    target_link_libraries(${lib} PUBLIC qxplatform qx_headers Threads::Threads)
    foreach(callee ${QX_${layer}_CALLS})
      if(callee STREQUAL "imaging")
        target_link_libraries(${lib} PUBLIC qx_imaging)
      else()
        target_link_libraries(${lib} PUBLIC ${ARG_NAME}_${callee})
      endif()
    endforeach()
    set_target_properties(${lib} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
  # The link layer opens its printers through the build's interface library.
  target_link_libraries(${ARG_NAME}_link PUBLIC ${ARG_USB_LIBRARY})
  # The whole build, as a program that runs it links it (the benchmarks).
  add_library(${ARG_NAME}_core INTERFACE)
  target_link_libraries(${ARG_NAME}_core INTERFACE ${ARG_NAME}_api)

  # The entry's process attach uses the layers' global objects, and the loader runs a library's
  # initialisers in link order: the layers' objects come first, the entry is linked after them.
  add_library(${ARG_NAME}_entry STATIC ${CMAKE_CURRENT_SOURCE_DIR}/api/dll_main.cpp)
  target_link_libraries(${ARG_NAME}_entry PRIVATE ${ARG_NAME}_api)
  set_target_properties(${ARG_NAME}_entry PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_image.cpp)
  file(CONFIGURE OUTPUT ${image} CONTENT "// ${ARG_NAME}: the layers and the library entry, linked in this order.\n")
  # Every object of the layers, from the lowest up, then the resources and the entry; the layers'
  # own dependencies (imaging, the interface library, platform) through the top layer.
  add_library(${ARG_NAME} SHARED ${image} $<TARGET_OBJECTS:${ARG_NAME}_link> $<TARGET_OBJECTS:${ARG_NAME}_engines>
                                 $<TARGET_OBJECTS:${ARG_NAME}_api>)
  if(TARGET ${ARG_NAME}_resources)
    target_link_libraries(${ARG_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_NAME}_resources>")
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_NAME}_entry>" ${ARG_NAME}_api)
  qx_export_library(${ARG_NAME} VERSION_NODE ${ARG_VERSION_NODE} SYMBOLS "QX*" "PS*")

  if(NOT QX_BUILD_TESTS)
    return()
  endif()
  # The build's tests, a program per layer, compiled with that layer's include path: the tests both
  # builds share and the build's own. The tests of a lower layer start the library through its exports
  # (QXUXInit, of the public header), so every program holds every object of the build, as the shared
  # library does: an object that only hooks itself in (the fork hooks) is named by no other, and a
  # program linked to the layers' archives alone would leave it out. The second build's tests are
  # listed with the build's name after them, as the two programs run many of the same tests.
  set(objects $<TARGET_OBJECTS:${ARG_NAME}_link> $<TARGET_OBJECTS:${ARG_NAME}_engines>
              $<TARGET_OBJECTS:${ARG_NAME}_api>)
  set(suffix)
  if(ARG_PROFILE STREQUAL "SECOND")
    set(suffix " [${ARG_NAME}]")
  endif()
  foreach(layer ${QX_PRINTCTL_LAYERS})
    set(test ${ARG_NAME}_${layer}_tests)
    qx_add_test(${test} SOURCES ${QX_${layer}_TESTS_BOTH} ${QX_${layer}_TESTS_${ARG_PROFILE}} ${objects}
                LIBS ${ARG_NAME}_${layer} $<LINK_ONLY:${ARG_NAME}_api> qx_test_support qxsim NAME_SUFFIX "${suffix}")
    add_dependencies(${test} ${ARG_NAME})
    # The print path reads the shipped product files beside the program, even in a build of the test
    # programs alone; tests compare it with the tables the files' generators write.
    target_include_directories(${test} PRIVATE ${QX_data_generators_ROOT})
    if(TARGET qx_product_files)
      add_dependencies(${test} qx_product_files)
    endif()
  endforeach()
endfunction()

qx_printctl_build(NAME fendral PROFILE FULL USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
qx_printctl_build(NAME pelvant PROFILE SECOND USB_LIBRARY qorvist VERSION_NODE PELVANT_1)
# The second build's tests load both libraries into one process.
if(QX_BUILD_TESTS)
  add_dependencies(pelvant_api_tests fendral)
endif()
