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

# An object library of `sources` in `language` (C or CXX) of `standard`, with or without the compiler's
# extensions, warnings as errors.
function(qx_strict_header_objects target language standard extensions sources)
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES ${language}_STANDARD ${standard} ${language}_STANDARD_REQUIRED ON
                                             ${language}_EXTENSIONS ${extensions} UNITY_BUILD OFF)
  target_include_directories(${target} PRIVATE ${QX_PUBLIC_HEADER_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra -pedantic -Werror)
endfunction()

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

  foreach(standard ${QX_PUBLIC_HEADER_C_STANDARDS})
    qx_strict_header_objects(${prefix}_c${standard} C ${standard} OFF "${c_sources}")
  endforeach()
  foreach(standard ${QX_PUBLIC_HEADER_GNU_C_STANDARDS})
    qx_strict_header_objects(${prefix}_gnu${standard} C ${standard} ON "${c_sources}")
  endforeach()
  foreach(standard ${QX_PUBLIC_HEADER_CXX_STANDARDS})
    qx_strict_header_objects(${prefix}_cxx${standard} CXX ${standard} OFF "${cxx_sources}")
  endforeach()
endfunction()
