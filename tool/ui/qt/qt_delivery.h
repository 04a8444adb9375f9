// Marks the time an event of a window is being handled: a window destroyed then is deleted only once
// control is back in the event loop, as the handler may still be on its widgets' stack.
#pragma once

namespace qx::tool::ui {

class DeliveryScope {
 public:
  DeliveryScope() { ++Depth(); }
  ~DeliveryScope() { --Depth(); }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;
  static bool Active() { return Depth() > 0; }

 private:
  // Everything runs on the user-interface thread.
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
};

}  // namespace qx::tool::ui
