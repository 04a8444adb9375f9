# The installed SDK. Every library, its product data and the tool go to one folder, the library folder,
# as in the build's bin/: the libraries find each other through an RPATH of $ORIGIN, and their product
# data, the libraries they load by name and the tool's pattern beside themselves or beside the program.
#   <libdir>/                 the shared libraries (SONAME lib<name>.so.<major>), the product data files,
#                             the tool `sarnet` and its image/adjptn1.bmp
#   <bindir>/                 qx-printer-sim, and sarnet as a symbolic link to <libdir>/sarnet (the tool
#                             takes its own folder from the kernel, which resolves the link)
#   <includedir>/qx-printer-sdk/   the public headers
#   <libdir>/cmake/QxPrinterSdk/   the CMake package (imported targets QxPrinterSdk::qorvane, ::fendral,
#                                  ::pelvant and ::headers)
#   <libdir>/pkgconfig/       qorvane.pc, fendral.pc, pelvant.pc
#   <datadir>/qx-printer-sdk/udev/ the udev rules for real printers
# Every installed path is relative to the prefix, so that `cmake --install --prefix` can put it anywhere.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(QX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qx-printer-sdk)
set(QX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QxPrinterSdk)
set(QX_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
foreach(dir QX_INSTALL_LIBDIR QX_INSTALL_INCLUDEDIR QX_INSTALL_CMAKEDIR QX_INSTALL_PKGCONFIGDIR
            CMAKE_INSTALL_BINDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the prefix: the SDK installs relocatable")
  endif()
endforeach()

# The libraries of the SDK (what applications link) and those they need at run time.
set(QX_SDK_PUBLIC_LIBRARIES qorvane fendral pelvant)
set(QX_SDK_LIBRARIES qxplatform ${QX_SDK_PUBLIC_LIBRARIES} qorbel qorvist qormant)
set(QX_SDK_INSTALLED)
foreach(lib ${QX_SDK_LIBRARIES})
  if(TARGET ${lib})
    set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    list(APPEND QX_SDK_INSTALLED ${lib})
  endif()
endforeach()
if(NOT QX_SDK_INSTALLED)
  return()
endif()
# The namelinks (lib<name>.so) stay: the libraries and the tool load each other by that name.
install(TARGETS ${QX_SDK_INSTALLED} LIBRARY DESTINATION ${QX_INSTALL_LIBDIR})

file(GLOB QX_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/*.h)
install(FILES ${QX_PUBLIC_HEADERS} DESTINATION ${QX_INSTALL_INCLUDEDIR})

# The product data: the generators of data/ write it at install time into a folder of the build, whence
# it is installed, so that exactly what they write ships, whatever else lies in bin/.
file(GLOB QX_DATA_GENERATOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/generators/gen_*.cpp)
set(QX_INSTALL_GENERATORS)
foreach(src ${QX_DATA_GENERATOR_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(TARGET ${name})
    list(APPEND QX_INSTALL_GENERATORS "$<TARGET_FILE:${name}>")
  endif()
endforeach()
if(QX_INSTALL_GENERATORS)
  set(QX_INSTALL_DATA_STAGE ${CMAKE_BINARY_DIR}/install_product_data)
  install(CODE "
    file(REMOVE_RECURSE \"${QX_INSTALL_DATA_STAGE}\")
    file(MAKE_DIRECTORY \"${QX_INSTALL_DATA_STAGE}\")
    foreach(generator ${QX_INSTALL_GENERATORS})
      execute_process(COMMAND \${generator} \"${QX_INSTALL_DATA_STAGE}\" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"\${generator} could not write the product data (\${status})\")
      endif()
    endforeach()")
  install(DIRECTORY ${QX_INSTALL_DATA_STAGE}/ DESTINATION ${QX_INSTALL_LIBDIR})
endif()

file(RELATIVE_PATH QX_BIN_TO_LIBDIR /${CMAKE_INSTALL_BINDIR} /${QX_INSTALL_LIBDIR})
if(TARGET qx-printer-sim)
  # The simulator shares the platform library with the libraries.
  set_target_properties(qx-printer-sim PROPERTIES INSTALL_RPATH "$ORIGIN/${QX_BIN_TO_LIBDIR}")
  install(TARGETS qx-printer-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET sarnet)
  install(TARGETS sarnet RUNTIME DESTINATION ${QX_INSTALL_LIBDIR})
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/sarnet -> ${QX_BIN_TO_LIBDIR}/sarnet\")
    file(CREATE_LINK \"${QX_BIN_TO_LIBDIR}/sarnet\" \"\${bin}/sarnet\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/sarnet\")")
endif()

file(GLOB QX_UDEV_RULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/udev/*.rules)
if(QX_UDEV_RULES)
  install(FILES ${QX_UDEV_RULES} DESTINATION ${CMAKE_INSTALL_DATADIR}/qx-printer-sdk/udev)
endif()

# The CMake package: imported targets of the installed files, found relative to the package folder.
set(QX_SDK_IMPORTED)
foreach(lib ${QX_SDK_PUBLIC_LIBRARIES})
  if(TARGET ${lib})
    list(APPEND QX_SDK_IMPORTED ${lib})
  endif()
endforeach()
set(QX_SDK_LIBRARY_PREFIX ${CMAKE_SHARED_LIBRARY_PREFIX})
set(QX_SDK_LIBRARY_SUFFIX ${CMAKE_SHARED_LIBRARY_SUFFIX})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QxPrinterSdkConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/QxPrinterSdkConfig.cmake
  INSTALL_DESTINATION ${QX_INSTALL_CMAKEDIR}
  PATH_VARS QX_INSTALL_LIBDIR QX_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QxPrinterSdkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/QxPrinterSdkConfig.cmake
  ${CMAKE_BINARY_DIR}/package/QxPrinterSdkConfigVersion.cmake DESTINATION ${QX_INSTALL_CMAKEDIR})

# The pkg-config files, one per library an application links; their prefix is the one they are found in.
file(RELATIVE_PATH QX_PC_PREFIX_FROM_PCFILEDIR /prefix/${QX_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" QX_PC_PREFIX_FROM_PCFILEDIR "${QX_PC_PREFIX_FROM_PCFILEDIR}")
set(QX_PC_DESCRIPTION_qorvane "USB device interfaces of the QX printers as file handles")
set(QX_PC_DESCRIPTION_fendral "Printer control of the QX printers and sorters")
set(QX_PC_DESCRIPTION_pelvant "Printer control of the smaller set of QX printers")
foreach(lib ${QX_SDK_IMPORTED})
  set(QX_PC_NAME ${lib})
  set(QX_PC_DESCRIPTION ${QX_PC_DESCRIPTION_${lib}})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/qx_sdk_library.pc.in ${CMAKE_BINARY_DIR}/package/${lib}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${lib}.pc DESTINATION ${QX_INSTALL_PKGCONFIGDIR})
endforeach()

# Everything the rules above install, for a build of the SDK alone (scripts/sdk_check.sh).
add_custom_target(qx_sdk)
add_dependencies(qx_sdk ${QX_SDK_INSTALLED})
foreach(target qx-printer-sim sarnet qx_product_files)
  if(TARGET ${target})
    add_dependencies(qx_sdk ${target})
  endif()
endforeach()
