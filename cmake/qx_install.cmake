# The installed SDK, laid out as a Debian package would be. Applications see only the public libraries
# in the library folder; everything else of the SDK lives in a folder of its own below it, where the
# libraries find their product data, the libraries they load and each other beside themselves.
#   <libdir>/                      the public libraries' runtime links lib<name>.so.<major> and their
#                                  development links lib<name>.so (Qorvane, Fendral, Pelvant), leading
#                                  into the SDK's folder
#   <libdir>/qx-printer-sdk/       every library's file (lib<name>.so.<version>, with its runtime link
#                                  lib<name>.so.<major>, no development link), the product data files, the
#                                  programs `sarnet` (with image/adjptn1.bmp) and `qx-printer-sim`
#   <bindir>/                      symbolic links to the two programs (a program takes its own folder from
#                                  the kernel, which resolves the link)
#   <includedir>/qx-printer-sdk/   the public headers
#   <libdir>/cmake/QxPrinterSdk/   the CMake package (imported targets QxPrinterSdk::qorvane, ::fendral,
#                                  ::pelvant and ::headers)
#   <libdir>/pkgconfig/            qorvane.pc, fendral.pc, pelvant.pc
#   <datadir>/doc/qx-printer-sdk/  the README and the examples' sources, with a CMakeLists.txt that builds
#                                  them against the installed SDK
#   lib/udev/rules.d/              the udev rules for real printers, in udev's own folder with the
#                                  prefix /usr
# A library finds its folder from the file the kernel mapped, the link's target, so a public library
# reached through its link in <libdir> still finds its data in the SDK's folder. Every installed path is
# relative to the prefix, so that `cmake --install --prefix` can put it anywhere, and the links are
# relative, so that the install can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(QX_INSTALL_SDKDIR ${CMAKE_INSTALL_LIBDIR}/qx-printer-sdk)
set(QX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qx-printer-sdk)
set(QX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QxPrinterSdk)
set(QX_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/qx-printer-sdk)
# udev's folder is lib/udev below /usr, whatever the library folder (which may be lib/<multiarch triplet>).
set(QX_INSTALL_UDEVDIR lib/udev/rules.d)
foreach(dir QX_INSTALL_LIBDIR QX_INSTALL_INCLUDEDIR QX_INSTALL_CMAKEDIR QX_INSTALL_PKGCONFIGDIR
            CMAKE_INSTALL_BINDIR CMAKE_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the prefix: the SDK installs relocatable")
  endif()
endforeach()
file(RELATIVE_PATH QX_LIBDIR_TO_SDKDIR /${QX_INSTALL_LIBDIR} /${QX_INSTALL_SDKDIR})
file(RELATIVE_PATH QX_BINDIR_TO_SDKDIR /${CMAKE_INSTALL_BINDIR} /${QX_INSTALL_SDKDIR})

# qx_install_link(folder name target): a symbolic link <prefix>/<folder>/<name> -> <target> (relative to
# the link's folder), in the install's manifest.
function(qx_install_link folder name target)
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    message(STATUS \"Installing: \${folder}/${name} -> ${target}\")
    file(CREATE_LINK \"${target}\" \"\${folder}/${name}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${folder}/${name}\")")
endfunction()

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
# Each library by its runtime name beside the others: they, the tool and the simulator load and link
# each other by that name.
install(TARGETS ${QX_SDK_INSTALLED} LIBRARY DESTINATION ${QX_INSTALL_SDKDIR} NAMELINK_SKIP)
# A public library is loaded through its link in the library folder, which is then its $ORIGIN, or from
# the SDK's folder by a program there.
foreach(lib ${QX_SDK_PUBLIC_LIBRARIES})
  if(TARGET ${lib})
    set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN/${QX_LIBDIR_TO_SDKDIR}:$ORIGIN")
    set(file ${CMAKE_SHARED_LIBRARY_PREFIX}${lib}${CMAKE_SHARED_LIBRARY_SUFFIX})
    qx_install_link(${QX_INSTALL_LIBDIR} ${file}.${PROJECT_VERSION_MAJOR}
                    ${QX_LIBDIR_TO_SDKDIR}/${file}.${PROJECT_VERSION})
    qx_install_link(${QX_INSTALL_LIBDIR} ${file} ${file}.${PROJECT_VERSION_MAJOR})
  endif()
endforeach()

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
  install(DIRECTORY ${QX_INSTALL_DATA_STAGE}/ DESTINATION ${QX_INSTALL_SDKDIR})
endif()

# The programs live beside the libraries they link and load; bin/ leads to them.
foreach(program qx-printer-sim sarnet)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${QX_INSTALL_SDKDIR})
    qx_install_link(${CMAKE_INSTALL_BINDIR} ${program} ${QX_BINDIR_TO_SDKDIR}/${program})
  endif()
endforeach()

# The README and the examples an application developer starts from, with a project that builds them
# against the installed SDK.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${QX_INSTALL_DOCDIR})
set(QX_EXAMPLE_SOURCES)
foreach(file print_picture.c usb_device_list.cpp print_library.h bmp_reader.c bmp_reader.h simulator_check.c
             simulator_check.h fendral_library.c fendral_library.h pelvant_library.c pelvant_library.h
             library_loader.c library_loader.h)
  list(APPEND QX_EXAMPLE_SOURCES ${CMAKE_SOURCE_DIR}/examples/${file})
endforeach()
install(FILES ${QX_EXAMPLE_SOURCES} DESTINATION ${QX_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/examples/installed_sdk.cmake DESTINATION ${QX_INSTALL_DOCDIR}/examples
        RENAME CMakeLists.txt)

file(GLOB QX_UDEV_RULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/udev/*.rules)
if(QX_UDEV_RULES)
  install(FILES ${QX_UDEV_RULES} DESTINATION ${QX_INSTALL_UDEVDIR})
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
