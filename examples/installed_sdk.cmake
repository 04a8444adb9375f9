# The examples built against an installed SDK, out of the SDK's tree. Installed as CMakeLists.txt beside
# the examples' sources (<prefix>/share/doc/qx-printer-sdk/examples/):
#   cmake -S <that folder> -B <build folder> -DCMAKE_PREFIX_PATH=<prefix> && cmake --build <build folder>
cmake_minimum_required(VERSION 3.25)
project(qx_printer_sdk_examples C CXX)

find_package(QxPrinterSdk 1 REQUIRED COMPONENTS fendral qorvane)

# A C program over fendral.h (and, loaded at run time, pelvant.h).
add_executable(print_picture print_picture.c bmp_reader.c simulator_check.c fendral_library.c pelvant_library.c
               library_loader.c)
set_target_properties(print_picture PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_link_libraries(print_picture PRIVATE QxPrinterSdk::fendral ${CMAKE_DL_LIBS})

# A C++ program over qorvane.h and qorvane_handles.h.
add_executable(usb_device_list usb_device_list.cpp simulator_check.c)
set_target_properties(usb_device_list PROPERTIES CXX_STANDARD 11 CXX_STANDARD_REQUIRED ON C_STANDARD 11)
target_link_libraries(usb_device_list PRIVATE QxPrinterSdk::qorvane)
