// The members of CDllFunc41 that are this build's own, read at the end of its class body
// (engines/family23/dll_func41.h): none, the engine's layout table serves the R85 engine's layout slots.
