# Fuzz harnesses (-DQX_FUZZ=ON, clang only). The libraries are instrumented for coverage and built with
# the address and undefined-behaviour sanitizers; each harness is a libFuzzer program of its own, and
# qx_fuzzers builds them all (and only what they need).
#
# qx_add_fuzzer(name SOURCES ... LIBS ... [CORPUS folder])
# The harness's seed corpus is CORPUS, by default the folder fuzz_corpus/<name>/ beside its
# CMakeLists.txt; the list
# of harnesses and corpora goes to fuzzers.txt in the build folder, for scripts/fuzz.sh.
if(QX_FUZZ AND NOT TARGET qx_fuzzers)
  add_custom_target(qx_fuzzers)
  set_property(GLOBAL PROPERTY QX_FUZZER_LIST "")
endif()

function(qx_add_fuzzer name)
  if(NOT QX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus/${name})
  endif()
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/platform/testing/fuzz/sanitizer_options.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(qx_fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY QX_FUZZER_LIST "${name} ${ARG_CORPUS}")
endfunction()

# Called once every folder is in: writes the list of harnesses.
function(qx_write_fuzzer_list)
  if(NOT QX_FUZZ)
    return()
  endif()
  get_property(list GLOBAL PROPERTY QX_FUZZER_LIST)
  list(JOIN list "\n" body)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${body}\n")
endfunction()
