// For tests: the imaging kernels' thread limit for the length of a scope.
#pragma once

#include "imaging/parallel_rows.h"

namespace qx::testing {

class ScopedThreadLimit {
 public:
  explicit ScopedThreadLimit(int limit) : m_previous(SetImagingThreadLimit(limit)) {}
  ~ScopedThreadLimit() { SetImagingThreadLimit(m_previous); }
  ScopedThreadLimit(const ScopedThreadLimit&) = delete;
  ScopedThreadLimit& operator=(const ScopedThreadLimit&) = delete;

 private:
  int m_previous;
};

}  // namespace qx::testing
