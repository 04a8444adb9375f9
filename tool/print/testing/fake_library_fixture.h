// Tests of the bindings over the stand-in library: each binding's entry points are bound to it (as
// Load would bind a library of that name), its messages go to the test, and its pattern is a small
// bitmap of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/library.h"
#include "platform/testing/isolated_env.h"
#include "tool/print/import_api_fendral.h"
#include "tool/print/import_api_pelvant.h"
#include "tool/print/testing/bitmap_file.h"
#include "tool/print/testing/fake_print_library.h"

namespace qx::testing {

inline constexpr const char* kFakePrintLibraryName = "SarnetFakePrint.dll";

inline QXDIDinfo PrinterRecord(int16_t usbNo, int16_t printerId) {
  QXDIDinfo record{};
  record.usbNo = usbNo;
  record.printerID = printerId;
  for (int i = 0; i < 6; ++i) record.serialNo[i] = static_cast<char>('0' + (usbNo + i) % 10);
  return record;
}

class FakeLibraryTest : public IsolatedTest {
 protected:
  // The bounds of a minute and more pass in well under a second.
  explicit FakeLibraryTest(uint32_t timeScale = 1000) : IsolatedTest(timeScale) {}

  void SetUp() override {
    testLibrary_ = plat::LoadLibrary(kFakePrintLibraryName);
    ASSERT_NE(nullptr, testLibrary_);
    auto* get = reinterpret_cast<FakePrintLibrary* (*)()>(plat::GetProcAddress(testLibrary_, "SarnetFakePrintLibrary"));
    ASSERT_NE(nullptr, get);
    fake = get();
    fake->Reset();
    fake->printers = {PrinterRecord(0, 35)};
    patternPath = folder_.path() + "adjptn1.bmp";
    ASSERT_TRUE(WriteBitmapFile(patternPath, BitmapFields{}));
  }
  void TearDown() override {
    if (fake != nullptr) {
      EXPECT_TRUE(JobThreadsEnded()) << "a job of the stand-in library still runs";
      fake->Reset();
    }
    if (testLibrary_ != nullptr) plat::FreeLibrary(testLibrary_);
  }

  // Binds the binding to the stand-in library.
  template <class Binding>
  void Bind(Binding& binding) {
    binding.m_hModule = plat::LoadLibrary(kFakePrintLibraryName);
    ASSERT_NE(nullptr, binding.m_hModule);
    binding.QXUXInit = reinterpret_cast<tool::InitProc*>(plat::GetProcAddress(binding.m_hModule, "QXUXInit"));
    binding.QXUXSearchPrinters =
        reinterpret_cast<tool::SearchPrintersProc*>(plat::GetProcAddress(binding.m_hModule, "QXUXSearchPrinters"));
    binding.QXUASendImagePrint = reinterpret_cast<decltype(binding.QXUASendImagePrint)>(
        plat::GetProcAddress(binding.m_hModule, "QXUASendImagePrint"));
    binding.SetMessageSink([this](int32_t stringId) { shown.push_back(stringId); });
    binding.SetPatternPath(patternPath);
  }

  // The stand-in afresh with one R85 printer and the send's answers, and no message shown yet.
  void Rescript(std::vector<int32_t> sendAnswers = {}) {
    fake->Reset();
    fake->printers = {PrinterRecord(0, 35)};
    fake->sendAnswers = std::move(sendAnswers);
    shown.clear();
  }

  // Prints through the bound binding; its result. `elapsed` gets the print's time in the platform's
  // ticks.
  template <class Binding>
  bool PrintWith(Binding& binding, uint32_t* elapsed = nullptr) {
    const uint32_t start = plat::GetTickCount();
    const bool printed = binding.PrintAdjustPattern();
    if (elapsed != nullptr) *elapsed = plat::GetTickCount() - start;
    return printed;
  }
  // The same through a fresh binding of `Binding`, freed afterwards.
  template <class Binding>
  bool PrintThrough(uint32_t* elapsed = nullptr) {
    Binding binding(nullptr);
    Bind(binding);
    return PrintWith(binding, elapsed);
  }

  std::vector<FakeSend> Sends() {
    std::lock_guard<std::mutex> hold(fake->lock);
    return fake->sends;
  }
  uint32_t Callbacks() {
    std::lock_guard<std::mutex> hold(fake->lock);
    return fake->callbacks;
  }
  std::vector<plat::Handle> JobThreads() {
    std::lock_guard<std::mutex> hold(fake->lock);
    return fake->jobThreads;
  }
  // Real time for the stand-in's job threads to end: they end at once unless one is held.
  bool JobThreadsEnded() {
    for (plat::Handle thread : JobThreads()) {
      if (plat::WaitForSingleObject(thread, 600000) != plat::WaitResult::Acquired) return false;
    }
    return true;
  }

  FakePrintLibrary* fake = nullptr;
  std::vector<int32_t> shown;
  std::string patternPath;

  // The test's own reference to the stand-in library, through which it scripts it.
  plat::LibraryHandle testLibrary_ = nullptr;

 private:
  TempFolder folder_;
};

}  // namespace qx::testing
