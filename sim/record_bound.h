// What a simulated printer keeps of what it took, for tests to read: the latest entries of each list,
// so that a printer that runs for long holds bounded memory. Counts beside the lists cover everything.
#pragma once

#include <cstddef>
#include <vector>

namespace qx::sim {

// Print records kept (with their pictures' samples) and entries of the smaller lists.
inline constexpr size_t kKeptPrintRecords = 16;
inline constexpr size_t kKeptRecordEntries = 64;

// Drops all but the latest `count` entries.
template <typename T>
void KeepLatestEntries(std::vector<T>* list, size_t count) {
  if (list->size() > count) list->erase(list->begin(), list->end() - static_cast<std::ptrdiff_t>(count));
}

}  // namespace qx::sim
