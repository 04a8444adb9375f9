# Each printer-control build is its sources compiled with the build's profile into a static core
# (what the tests link), and a shared library that holds the whole core and the library entry.
# The second build takes a file of second/ in place of the shared file of the same name.

set(QX_PRINTCTL_DIRS link engines api)
# The fuzz harnesses take apart what printers and files send, which the link layer parses: a fuzz
# build compiles that layer and, of engines/, the process's global objects and what they hold (a
# harness of another layer adds its own file).
set(QX_FUZZ_TAKES_ENGINES process_globals print_data print_data_list print_data_effect_copy
    print_data_derived_records print_data_qxa record_checks temp_image_file dll_func dll_func_slots
    dll_func_build_slots)
include(${CMAKE_CURRENT_LIST_DIR}/second_headers.cmake)

# What the second build takes of the shared layers. Of link/ it takes everything but the models and
# the sorter it does not serve, and the state that only goes with them. Of engines/ and api/ it takes
# only the files listed (a job's print data, the engine base a job's data may own, start-up): its
# engines and exports are built for it one by one and join the list as they come, so that nothing is
# compiled a second time that the library does not hold. Headers of second/ take the place of the
# shared headers of the same name (second_headers.cmake).
set(QX_SECOND_SKIPS_LINK model2600/ model52/ sorter/ connect_ps_info_list send_image_print_lock)
# The 4k command set's operations that the second build's class has not.
list(APPEND QX_SECOND_SKIPS_LINK series4k/usb_printer_ctrl4k_contrast series4k/usb_printer_ctrl4k_memory_wait
     series4k/usb_printer_ctrl4k_info_full)
# The job list's registrations with an engine's own limit.
list(APPEND QX_SECOND_SKIPS_LINK print_job_info_list23_register)
# The full build's identification from the USB ids of the device.
list(APPEND QX_SECOND_SKIPS_LINK usb_printer_hardware_id)
set(QX_SECOND_TAKES_ENGINES process_globals print_data print_data_list print_data_effect_copy
    print_data_derived_records temp_image_file engine_startup job_threads process_fork dll_func print_data_qxa)
# The 23 family's engine bodies that are the same in both builds, and the search's listing of a
# two-deck unit.
list(APPEND QX_SECOND_TAKES_ENGINES family23/dll_func23_info family23/dll_func23_queries family23/dll_func23_readiness
     family23/dll_func23_search family23/dll_func23_matte family23/dll_func23_image_effect
     family23/dll_func23_color_convert family23/dll_func23_send_planes family23/dll_func23_print_end_wait
     family23/dll_func23_print_thread family23/dll_func_r85_ink family23/dll_func_r85_files
     family23/dll_func_r85_held_group family23/dll_func41_image_effect family23/dual_deck_listing)
# The engine base's answers of the slots both builds have, and the 23 family's engines, models, job
# context, image and data-transfer stages, print end and job submission.
list(APPEND QX_SECOND_TAKES_ENGINES dll_func_slots family23/dll_func23 family23/dll_func_r85 family23/dll_func41
     family23/dll_func23_job_context family23/dll_func23_image_proc family23/dll_func23_data_transfer
     family23/dll_func23_print_end family23/dll_func23_send_image_print family23/dll_func23_pre_proc1_start)
set(QX_SECOND_TAKES_API library_startup qxux_init)
# The search, connection and identification exports, and the query and setting exports on their road
# (its routing table is the second build's own, second/query_routes.h).
list(APPEND QX_SECOND_TAKES_API search/qxux_search_printers search/qxux_connection_printers
     search/qxu4_get_qxdid_info search/id_info_listing search/id_info_log search/printer_identification
     query/query_road export_step_log query/qxu4_status_exports query/qxu4_setting_exports query/qxu4_paper_exports
     query/qxu4_info_exports query/qxu4_history_exports query/qxu4_job_exports)
# Model 16: the engine's queries (its print thread shares the waits and end step of the legacy threads).
list(APPEND QX_SECOND_TAKES_ENGINES model16/dll_func16_queries)
# The checks of the caller's print records.
list(APPEND QX_SECOND_TAKES_ENGINES record_checks)
# The older series' print threads and what the send-image-print exports share with the full build.
list(APPEND QX_SECOND_TAKES_API legacy_print/legacy_job legacy_print/legacy_ctrl4k legacy_print/legacy_image12
     legacy_print/legacy_image24 legacy_print/legacy_matte legacy_print/legacy_turn legacy_print/thread_qxa4_print
     legacy_print/thread_qxa4_print_series4 legacy_print/thread_qxa4_print_series8 wait_before_job oldest/qxux_road
     legacy_print/legacy_job_start qxua/send_image_print_log qxua/send_image_print_engine
     qxua/qxua_send_image_print)
# The shared tests that hold for the second build too, compiled into its test program beside the
# tests of second/: the tables and lists whose rules do not differ between the builds. The other
# layers' tests are not built a second time.
set(QX_SECOND_SHARED_TESTS link/device_path_table link/job_no_table link/print_frame_table
    link/family23/printer_info_block23 link/usb_devices link/log_writer link/family23/usb_printer23
    link/family23/usb_printer23_decoders link/family23/usb_printer23_sim link/family23/usb_printer23_image
    link/udev_rules)
# The udev rules are checked against the model tables where they lie in the tree.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/link/udev_rules_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "QX_UDEV_RULES_FILE=\"${CMAKE_SOURCE_DIR}/data/udev/70-qx-printers.rules\"")

function(qx_collect_printctl_sources out with_second)
  set(result)
  foreach(dir ${QX_PRINTCTL_DIRS})
    # A model's own folder (link/model2600/) belongs to its layer.
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/*.cpp)
    list(APPEND result ${found})
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND result ${found})
  list(FILTER result EXCLUDE REGEX "(_test|_fuzz|dll_main)\\.cpp$")
  if(QX_FUZZ AND NOT with_second)
    list(FILTER result EXCLUDE REGEX "/api/")
    set(kept)
    foreach(file ${result})
      if(file MATCHES "/engines/(.*)\\.cpp$" AND NOT CMAKE_MATCH_1 IN_LIST QX_FUZZ_TAKES_ENGINES)
        continue()
      endif()
      list(APPEND kept ${file})
    endforeach()
    set(result ${kept})
  endif()
  if(with_second)
    foreach(skip ${QX_SECOND_SKIPS_LINK})
      list(FILTER result EXCLUDE REGEX "/link/${skip}")
    endforeach()
    set(kept)
    foreach(file ${result})
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${file})
      string(REGEX MATCH "^(engines|api)/" layer "${rel}")
      if(layer)
        string(REGEX REPLACE "^(engines|api)/(.*)\\.cpp$" "\\2" name "${rel}")
        string(REPLACE "/" "" upper ${layer})
        string(TOUPPER ${upper} upper)
        if(NOT name IN_LIST QX_SECOND_TAKES_${upper})
          continue()
        endif()
      endif()
      list(APPEND kept ${file})
    endforeach()
    set(result ${kept})
    file(GLOB second CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/second/*.cpp)
    list(FILTER second EXCLUDE REGEX "(_test|_fuzz|dll_main)\\.cpp$")
    foreach(file ${second})
      get_filename_component(name ${file} NAME)
      list(FILTER result EXCLUDE REGEX "/${name}$")
    endforeach()
    list(APPEND result ${second})
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qx_printctl_build(NAME fendral PROFILE FULL|SECOND USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
function(qx_printctl_build)
  cmake_parse_arguments(ARG "" "NAME;PROFILE;USB_LIBRARY;VERSION_NODE" "" ${ARGN})
  set(with_second OFF)
  if(ARG_PROFILE STREQUAL "SECOND")
    set(with_second ON)
  endif()
  qx_collect_printctl_sources(sources ${with_second})
  if(NOT sources)
    return()
  endif()
  set(core ${ARG_NAME}_core)
  add_library(${core} STATIC ${sources})
  if(with_second)
    set(overrides ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_headers)
    qx_second_build_headers(${overrides} header_set)
    target_include_directories(${core} BEFORE PUBLIC ${overrides})
    target_compile_definitions(${core} PUBLIC QX_SECOND_HEADER_SET=${header_set})
  endif()
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${core} PUBLIC QX_BUILD_PROFILE_${ARG_PROFILE}=1)
  target_link_libraries(${core} PUBLIC qxplatform qx_headers ${ARG_USB_LIBRARY} Threads::Threads)
  if(TARGET qx_imaging)
    target_link_libraries(${core} PUBLIC qx_imaging)
  endif()
  set_target_properties(${core} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  set(entry ${CMAKE_CURRENT_SOURCE_DIR}/api/dll_main.cpp)
  if(with_second AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/second/dll_main.cpp)
    set(entry ${CMAKE_CURRENT_SOURCE_DIR}/second/dll_main.cpp)
  endif()
  if(EXISTS ${entry})
    # The entry's process attach uses the core's global objects, and the loader runs a library's
    # initialisers in link order: the entry is linked after the core, so that they are built first.
    add_library(${ARG_NAME}_entry STATIC ${entry})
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
  endif()

  # One test binary per folder, linked against the core of this build.
  if(QX_BUILD_TESTS)
    set(test_dirs ${QX_PRINTCTL_DIRS})
    if(with_second)
      # The second build's one test program: its own tests and the shared ones that hold for it.
      set(test_dirs second)
    endif()
    foreach(dir ${test_dirs})
      file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp
           ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/*_test.cpp)
      if(dir STREQUAL "second")
        foreach(shared ${QX_SECOND_SHARED_TESTS})
          list(APPEND tests ${CMAKE_CURRENT_SOURCE_DIR}/${shared}_test.cpp)
        endforeach()
      endif()
      string(REPLACE "/" "_" dir_name ${dir})
      if(tests)
        qx_add_test(${ARG_NAME}_${dir_name}_tests SOURCES ${tests} LIBS ${core} qx_test_support qxsim)
        if(TARGET ${ARG_NAME})
          add_dependencies(${ARG_NAME}_${dir_name}_tests ${ARG_NAME})
        endif()
        # The print path reads the shipped product files beside the program, even in a build of
        # the test programs alone.
        if(TARGET qx_product_files)
          add_dependencies(${ARG_NAME}_${dir_name}_tests qx_product_files)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

qx_printctl_build(NAME fendral PROFILE FULL USB_LIBRARY qorbel VERSION_NODE FENDRAL_1)
qx_printctl_build(NAME pelvant PROFILE SECOND USB_LIBRARY qorvist VERSION_NODE PELVANT_1)
# The second build's tests load both libraries into one process.
if(TARGET pelvant_second_tests AND TARGET fendral)
  add_dependencies(pelvant_second_tests fendral)
endif()
