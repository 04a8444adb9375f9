// Built into every fuzz harness. The sanitizer runtime is shared (the instrumented shared libraries
// need it too), and the fuzzer's own runtime brings the C++ library in before it: that order is
// harmless here, as nothing of the C++ library is intercepted.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }
