# qx_export_library(target VERSION_NODE node SYMBOLS sym...)
# Links a shared library with hidden visibility and a version script that exports only the named
# functions under a version node of its own. Distinct nodes let several libraries that export the same
# names (the USB interface libraries, the two printer-control builds) live in one process, each caller
# bound to the library it was linked against.
function(qx_export_library target)
  cmake_parse_arguments(ARG "" "VERSION_NODE" "SYMBOLS" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  list(JOIN ARG_SYMBOLS ";\n    " body)
  file(WRITE ${script} "${ARG_VERSION_NODE} {\n  global:\n    ${body};\n  local: *;\n};\n")
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${script})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}" "LINKER:-Bsymbolic"
    "LINKER:--no-undefined")
endfunction()

set(QX_UNITY_BATCH 8 CACHE STRING "source files compiled as one unit (0: all of a target)")
# Every target compiles its files a batch at a time. A file's compile is mostly the parsing of the
# standard headers (and, in a test, of the test framework's), which a batch parses once: a library
# builds in a third of the time. A file-scope name is then unique within its target.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH})
# A test file's own code is little beside what it includes and the framework's code it instantiates,
# which a batch compiles once: the test programs take larger batches.
set(QX_TEST_UNITY_BATCH 16 CACHE STRING "test files compiled as one unit (0: all of a program)")

# qx_add_test(name SOURCES ... LIBS ... [NAME_SUFFIX text])
# A GoogleTest program whose main can also run one child body (platform/testing/child_process.h). Its
# tests are listed as Suite.Test, followed by NAME_SUFFIX when given (the programs of two builds run
# the same tests).
function(qx_add_test name)
  if(NOT QX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME_SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Test programs are built for a short build rather than for speed or a debugger's every variable:
  # their own code does little work (the libraries under test keep their own options), and line tables
  # are enough for a failure's stack. Unoptimised, a test file under the sanitizers compiles in 60 % of
  # the time; it goes without the C library's checked functions, which need the optimiser.
  set(options -g1 -O0 -U_FORTIFY_SOURCE)
  target_compile_options(${name} PRIVATE ${options})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qx_test_main GTest::gtest GTest::gmock)
  # The test framework's headers are most of what a test file parses: they are precompiled once per
  # build, by a target of the test programs' own options and, as the compiler requires of a copy it
  # takes, of code for an executable; every test program takes that copy.
  if(NOT TARGET qx_test_framework)
    set(source ${CMAKE_BINARY_DIR}/qx_test_framework.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' precompiled test framework.\n")
    add_library(qx_test_framework OBJECT ${source})
    set_target_properties(qx_test_framework PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(qx_test_framework PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} ${options})
    target_link_libraries(qx_test_framework PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(qx_test_framework PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM qx_test_framework)
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QX_TEST_UNITY_BATCH})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "${ARG_NAME_SUFFIX}" PROPERTIES TIMEOUT 300)
endfunction()
