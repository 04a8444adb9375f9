/*
 * Attach gets named memory of kind "section" and wraps it. The constructor makes HolderLocks on
 * the new section and keeps the memory's data, size and first flag.
 */
#include "platform/shared_section.h"

#include "platform/holder_lock.h"
#include "platform/named_memory.h"

namespace qx::plat {

std::unique_ptr<SharedSection> SharedSection::Attach(std::string_view name, size_t size) {
  auto memory = NamedMemory::Attach("section", name, size);
  if (!memory) return nullptr;
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<SharedSection>(new SharedSection(std::move(memory)));
}

SharedSection::SharedSection(std::unique_ptr<NamedMemory> memory)
    : memory_(std::move(memory)),
      holders_(std::make_unique<HolderLocks>(*this)),
      data_(memory_->data()),
      size_(memory_->size()),
      first_(memory_->first()) {}

SharedSection::~SharedSection() = default;

}  // namespace qx::plat
