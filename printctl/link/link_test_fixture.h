// Tests of the link layer in a process that has attached it as the library's attach does: the link
// layer's attach step has run in the test process (own IPC namespace, scaled clock, own printer
// simulator), and children (qx::testing::ChildProcess) attach with AttachLinkLayer as further
// processes. The engines' and the library's attached tests attach their layers the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/device_path_table.h"
#include "link/link_globals.h"
#include "link/link_startup.h"
#include "link/qxddat_section.h"
#include "link/shared_state_test_fixture.h"
#include "sim/testing/sim_fixture.h"

namespace qx::testing {

// The test program, as the module the library's attach stores.
inline plat::ModuleHandle TestModule() { return plat::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

// The USB id hand-over with which the library's attach ends.
inline void HandUsbIdsAsAttachDoes() {
  if constexpr (printctl::BuildProfile::kHandsUsbIdsToInterface) printctl::HandSupportedUsbIdsToInterface();
}

// The link layer's attach, with nothing of the engines to clear at the first attach.
inline void AttachLinkLayer() {
  printctl::AttachLink(TestModule(), nullptr);
  HandUsbIdsAsAttachDoes();
}

// The link layer attached in the test process, as the library's attach does it, and detached again.
struct AttachedLink {
  void Attach() { AttachLinkLayer(); }
  void Detach() { printctl::DetachLink(); }
};

// A test with its own IPC namespace, scaled clock and simulator, in a process that has attached
// `Library` (the layers up to the one under test): the simulator runs before the library attaches and
// until it has detached.
template <class Library>
class AttachedTest : public ::testing::Test, public SimulatorCalls<AttachedTest<Library>> {
  friend class SimulatorCalls<AttachedTest<Library>>;

 protected:
  explicit AttachedTest(uint32_t timeScale = 100) : isolation_(timeScale) {}
  void SetUp() override {
    session_.Start();
    library_.Attach();
  }
  void TearDown() override {
    library_.Detach();
    printctl::g_interfaceName.store(nullptr);
    session_.Stop();
  }


  // The log of a library that captures one.
  const std::string& logFile() const
    requires requires(const Library& l) { l.log(); }
  {
    return library_.log().file();
  }
  std::vector<std::string> LogMessages() const
    requires requires(const Library& l) { l.log(); }
  {
    return library_.log().Messages();
  }
  void ClearLog() const
    requires requires(const Library& l) { l.log(); }
  {
    library_.log().Clear();
  }

  // A printer of the 23 family on the simulator, its path registered as a search would: its usbNo.
  int32_t AddRegisteredPrinter(const std::string& serial, std::shared_ptr<sim::Family> family = nullptr) {
    auto function = this->AddPrinter(serial, kListedProductId, std::move(family));
    if (!function) return -1;
    return printctl::RegisterDevicePath(function->devicePath().c_str(), function->hardwareId().c_str());
  }

  printctl::UsbBusyRecord& busy(int32_t usbNo) { return printctl::GetQxddat()->UsbBusyTable[usbNo]; }

  static constexpr uint16_t kListedProductId = 0x2100;  // family 2100 of the model table

  ScopedIsolation isolation_;
  SimulatorSession session_;
  Library library_;
};

using AttachedLinkTest = AttachedTest<AttachedLink>;

}  // namespace qx::testing
