// Tests of model 16 in the second build against the simulator's printer of the second build's kind:
// the library's engines are attached and initialised, the printer is registered at a slot as a search
// would, and a job is handed to its thread as the send-image-print core hands it over.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engines/engine_test_fixture.h"
#include "engines/engine_test_support.h"
#include "engines/job_completion_test_support.h"
#include "engines/job_threads.h"
#include "engines/model16/dll_func16.h"
#include "engines/print_data_list.h"
#include "link/job_info_table.h"
#include "link/second/usb_printer16_sim_test_fixture.h"
#include "platform/thread.h"
#include "sim/model16/family16.h"

namespace qx::testing {

class Model16SecondTest : public AttachedEngineTest {
 protected:
  static constexpr int16_t kWidth16 = 2448;

  explicit Model16SecondTest(uint32_t timeScale = 100) : AttachedEngineTest(timeScale) {}
  void SetUp() override {
    AttachedEngineTest::SetUp();
    QXUXInit();
    Completions::Clear();
  }
  void TearDown() override {
    if (family16) family16->Update([](sim::Printer16State& s) { s.buffersStuck = false; });
    EXPECT_TRUE(JobThreadsEnd());
    AttachedEngineTest::TearDown();
  }

  // The printer of the second build's kind (AddSecondBuildPrinter16).
  QXDIDinfo AddPrinter16(const std::function<void(sim::Printer16State&)>& change = {},
                         const std::string& deviceId = {}) {
    return AddSecondBuildPrinter16(session_, family16, device16, change, deviceId);
  }

  static QXAPrinterParams Params16(int16_t width, int16_t height) { return PrinterParams(103, width, height); }
  static QXAImageEffectParams Effect16(int16_t printMode = -1, int16_t overcoatMode = -1) {
    QXAImageEffectParams effect = DefaultEffect(103);
    effect.printMode = printMode;
    effect.overcoatMode = overcoatMode;
    return effect;
  }

  // The job's one completion, once it has come.
  static CompletedJob Completed16(size_t count = 1) {
    EXPECT_TRUE(Completions::WaitFor(count));
    const std::vector<CompletedJob> jobs = Completions::Jobs();
    return jobs.size() >= count ? jobs[count - 1] : CompletedJob{-1, -1, -1, -1, -1};
  }

  std::shared_ptr<sim::Family16> family16;
  std::shared_ptr<sim::DeviceFunction> device16;
};

}  // namespace qx::testing
