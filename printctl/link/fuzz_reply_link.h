// A transport whose printer answers with the fuzz input: every read takes the next bytes the input
// holds (a short transfer when it runs out, a failed one once it is spent), and every write is taken
// whole. The bulk pipes count as open without a device, a busy table or the library's mutex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "link/usb_printer_ctrl_base_mtx.h"
#include "platform/handle.h"

namespace qx::fuzzing {

class ReplyStream : public plat::HandleObject {
 public:
  explicit ReplyStream(std::span<const uint8_t> replies) : replies_(replies) {}
  bool Read(void* buffer, uint32_t size, uint32_t* got) override {
    if (replies_.empty()) return false;
    const size_t n = std::min<size_t>(size, replies_.size());
    std::memcpy(buffer, replies_.data(), n);
    replies_ = replies_.subspan(n);
    if (got != nullptr) *got = static_cast<uint32_t>(n);
    return true;
  }
  bool Write(const void*, uint32_t size, uint32_t* written) override {
    if (written != nullptr) *written = size;
    return true;
  }

 private:
  std::span<const uint8_t> replies_;
};

// `Link` is the transport class or one of its command sets (constructed from a printer index).
template <class Link>
class FuzzReplyLink : public Link {
 public:
  explicit FuzzReplyLink(std::span<const uint8_t> replies)
      : Link(0), handle_(plat::RegisterHandle(std::make_shared<ReplyStream>(replies))) {
    this->m_hPipe[this->m_outPipe] = handle_;
    this->m_hPipe[this->m_inPipe] = handle_;
  }
  // The pipes are let go here, so that the transport's own close has nothing to give back.
  ~FuzzReplyLink() override {
    for (plat::Handle& pipe : this->m_hPipe) pipe = plat::kInvalidHandle;
    plat::CloseHandle(handle_);
  }
  FuzzReplyLink(const FuzzReplyLink&) = delete;
  FuzzReplyLink& operator=(const FuzzReplyLink&) = delete;

 private:
  plat::Handle handle_;
};

}  // namespace qx::fuzzing
