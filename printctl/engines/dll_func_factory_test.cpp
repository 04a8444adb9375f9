#include "engines/dll_func_factory.h"

#include <gtest/gtest.h>

#include "engines/dll_func.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/model16/dll_func16.h"
#include "engines/model52/dll_func52.h"

namespace qx::testing {
namespace {

using printctl::CreateDllFuncObj;

// The family number of the engine each printer id gets, 0 for none; each row names the engine that
// serves it.
TEST(CreateDllFuncObj, EngineByPrinterId) {
  struct Case {
    int16_t printerID;
    int16_t family;
  };
  const Case cases[] = {
      {31, 15},  {32, 15},  {33, 15},  {34, 15},  {2100, 15}, {2101, 15}, {2103, 15},  // CDllFunc23 (15)
      {2120, 15}, {2123, 15}, {2130, 15}, {2133, 15},
      {35, 16},  {36, 16},  {37, 16},  {38, 16},  {2140, 16}, {2141, 16}, {2143, 16},  // CDllFuncR85 (16)
      {44, 16},  {2300, 16},                                             // CDllFunc41 (16)
      {25, 18},                                                          // CDllFunc16 (18)
      {50, 19},                                                          // CDllFunc2600 (19)
      {45, 20},                                                          // CDllFunc52 (20)
      // Ids no engine serves.
      {39, 0},   {2104, 0}, {2134, 0}, {1000, 0}, {1, 0},    {14, 0},   {181, 0}, {0, 0}, {-1, 0},
  };
  for (const Case& c : cases) {
    const auto engine = CreateDllFuncObj(c.printerID);
    if (c.family == 0) {
      EXPECT_EQ(nullptr, engine) << c.printerID;
    } else {
      ASSERT_NE(nullptr, engine) << c.printerID;
      EXPECT_EQ(c.family, engine->GetFamily()) << c.printerID;
      if (c.family == printctl::CDllFunc16::kFamily) {
        EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFunc16*>(engine.get())) << c.printerID;
      }
      if (c.family == printctl::CDllFunc52::kFamily) {
        EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFunc52*>(engine.get())) << c.printerID;
      }
      if (c.family == printctl::CDllFunc23::kFamily) {
        EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFunc23*>(engine.get())) << c.printerID;
      }
    }
  }
}

// Model 41 carries the R85 family number: only the engine's class tells the two apart.
TEST(CreateDllFuncObj, SeriesSeventeenGetsTheEngineOf41) {
  for (const int16_t id : {35, 38, 2140, 2143}) {
    const auto engine = CreateDllFuncObj(id);
    EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFuncR85*>(engine.get())) << id;
    EXPECT_EQ(nullptr, dynamic_cast<printctl::CDllFunc41*>(engine.get())) << id;
  }
  for (const int16_t id : {44, 2300}) {
    EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFunc41*>(CreateDllFuncObj(id).get())) << id;
  }
}

}  // namespace
}  // namespace qx::testing
