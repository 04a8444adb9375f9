// Keeps a cancellation of the calling thread from acting inside the libraries. Unwound by a cancel in
// the middle of a transfer or a wait, a call would leave a printer claimed or a job listed for good, and
// a cancel that acts in a destructor ends the whole process.
#pragma once

namespace qx::plat {

// Turns the calling thread's cancellation off for its scope and restores what was set at its end. A
// cancel asked meanwhile stays pending and acts at the thread's next cancellation point after the
// scope, in the caller's code: nothing in the scope acts on it. (Deferred cancellation, the default:
// a thread that is cancelled asynchronously may call nothing but the cancellation calls themselves.)
class CancelDeferral {
 public:
  CancelDeferral();
  ~CancelDeferral();
  CancelDeferral(const CancelDeferral&) = delete;
  CancelDeferral& operator=(const CancelDeferral&) = delete;

 private:
  int previous_;
};

}  // namespace qx::plat
