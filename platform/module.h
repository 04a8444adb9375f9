// A library's own file and folder, found from an address inside it.
#pragma once

#include <string>

namespace qx::plat {

// Identifies a loaded library or program (its load address); null for none.
using ModuleHandle = const void*;

// The module that contains `address` (pass the address of a function of your own).
ModuleHandle ModuleFromAddress(const void* address);
// The full path of the module's file; empty on failure.
std::string GetModuleFileName(ModuleHandle module);
// The full path of the running program.
std::string GetProgramPath();

}  // namespace qx::plat
