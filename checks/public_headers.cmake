# Each installed header compiled on its own in every C and C++ standard an application may build with,
# C99 and C++11 onwards, with the warnings of a strict application build as errors. The objects are
# built, not linked, each header in a translation unit of its own: a header that warns in one of them
# fails the build.
#
# qx_public_header_check(<prefix>): object libraries <prefix>_<standard>, one translation unit a header.
set(QX_PUBLIC_HEADER_C_STANDARDS 99 11 17)
# C99 with the compiler's extensions too, as a build system's default asks for it: there the C library's
# headers do not stand in for what C99 lacks, as they do for strict C99.
set(QX_PUBLIC_HEADER_GNU_C_STANDARDS 99)
set(QX_PUBLIC_HEADER_CXX_STANDARDS 11 14 17 20)
# The installed headers, found from this file: inside the function CMAKE_CURRENT_LIST_DIR is the caller's.
get_filename_component(QX_PUBLIC_HEADER_DIR ${CMAKE_CURRENT_LIST_DIR}/../include ABSOLUTE)

function(qx_public_header_check prefix)
  set(include_dir ${QX_PUBLIC_HEADER_DIR})
  file(GLOB headers CONFIGURE_DEPENDS ${include_dir}/*.h)
  set(source_dir ${CMAKE_CURRENT_BINARY_DIR}/${prefix})
  set(c_sources)
  set(cxx_sources)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    get_filename_component(stem ${header} NAME_WE)
    foreach(extension c cpp)
      set(source ${source_dir}/${stem}.${extension})
      # Written only when it changes, so that a new configure does not rebuild the checks.
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${name}\"\n")
      if(extension STREQUAL "c")
        list(APPEND c_sources ${source})
      else()
        list(APPEND cxx_sources ${source})
      endif()
    endforeach()
  endforeach()

  set(strict -Wall -Wextra -pedantic -Werror)
  foreach(standard ${QX_PUBLIC_HEADER_C_STANDARDS})
    add_library(${prefix}_c${standard} OBJECT ${c_sources})
    set_target_properties(${prefix}_c${standard} PROPERTIES C_STANDARD ${standard} C_STANDARD_REQUIRED ON
                                                             C_EXTENSIONS OFF UNITY_BUILD OFF)
    target_include_directories(${prefix}_c${standard} PRIVATE ${include_dir})
    target_compile_options(${prefix}_c${standard} PRIVATE ${strict})
  endforeach()
  foreach(standard ${QX_PUBLIC_HEADER_GNU_C_STANDARDS})
    add_library(${prefix}_gnu${standard} OBJECT ${c_sources})
    set_target_properties(${prefix}_gnu${standard} PROPERTIES C_STANDARD ${standard} C_STANDARD_REQUIRED ON
                                                               C_EXTENSIONS ON UNITY_BUILD OFF)
    target_include_directories(${prefix}_gnu${standard} PRIVATE ${include_dir})
    target_compile_options(${prefix}_gnu${standard} PRIVATE ${strict})
  endforeach()
  foreach(standard ${QX_PUBLIC_HEADER_CXX_STANDARDS})
    add_library(${prefix}_cxx${standard} OBJECT ${cxx_sources})
    set_target_properties(${prefix}_cxx${standard} PROPERTIES CXX_STANDARD ${standard} CXX_STANDARD_REQUIRED ON
                                                               CXX_EXTENSIONS OFF UNITY_BUILD OFF)
    target_include_directories(${prefix}_cxx${standard} PRIVATE ${include_dir})
    target_compile_options(${prefix}_cxx${standard} PRIVATE ${strict})
  endforeach()
endfunction()
