#include "engines/dll_func_factory.h"

#include <gtest/gtest.h>

#include "engines/dll_func.h"
#include "engines/family23/dll_func23.h"
#include "engines/family23/dll_func41.h"
#include "engines/family23/dll_func_r85.h"
#include "engines/model16/dll_func16.h"

namespace qx::testing {
namespace {

using printctl::BuildProfile;
using printctl::CreateDllFuncObj;

// The engines a printer id may get. Models 2600 and 52 are the full build's alone: their family
// numbers, which no other engine carries, name them.
enum class FactoryEngine { kNone, k23, kR85, k41, k16, k2600, k52 };

int16_t FamilyOf(FactoryEngine engine) {
  switch (engine) {
    case FactoryEngine::k23:
      return printctl::CDllFunc23::kFamily;
    case FactoryEngine::kR85:
    case FactoryEngine::k41:  // model 41 carries the R85 line's family number
      return printctl::CDllFuncR85::kFamily;
    case FactoryEngine::k16:
      return printctl::CDllFunc16::kFamily;
    case FactoryEngine::k2600:
      return 19;
    case FactoryEngine::k52:
      return 20;
    default:
      return 0;
  }
}

FactoryEngine ClassOf(const printctl::CDllFunc* engine) {
  if (engine == nullptr) return FactoryEngine::kNone;
  if (dynamic_cast<const printctl::CDllFunc16*>(engine) != nullptr) return FactoryEngine::k16;
  if (dynamic_cast<const printctl::CDllFunc41*>(engine) != nullptr) return FactoryEngine::k41;
  if (dynamic_cast<const printctl::CDllFuncR85*>(engine) != nullptr) return FactoryEngine::kR85;
  if (dynamic_cast<const printctl::CDllFunc23*>(engine) != nullptr) return FactoryEngine::k23;
  if (engine->GetFamily() == 19) return FactoryEngine::k2600;
  if (engine->GetFamily() == 20) return FactoryEngine::k52;
  return FactoryEngine::kNone;
}

// The engine each printer id gets in each build: the second build serves the 23 family's first
// members, the R85 line, model 41 and model 16, and none of the full build's later members or models.
TEST(CreateDllFuncObj, EngineByPrinterId) {
  using E = FactoryEngine;
  struct Case {
    int16_t printerID;
    FactoryEngine full, second;
  };
  const Case cases[] = {
      {31, E::k23, E::k23},     {32, E::k23, E::k23},     {33, E::k23, E::k23},     {34, E::k23, E::k23},
      {2100, E::k23, E::kNone}, {2101, E::k23, E::kNone}, {2103, E::k23, E::kNone}, {2120, E::k23, E::kNone},
      {2123, E::k23, E::kNone}, {2130, E::k23, E::kNone}, {2133, E::k23, E::kNone},
      {35, E::kR85, E::kR85},   {36, E::kR85, E::kR85},   {37, E::kR85, E::kR85},   {38, E::kR85, E::kR85},
      {2140, E::kR85, E::kR85}, {2141, E::kR85, E::kR85}, {2143, E::kR85, E::kR85},
      {44, E::k41, E::k41},     {2300, E::k41, E::kNone},
      {25, E::k16, E::k16},
      {50, E::k2600, E::kNone},
      {45, E::k52, E::kNone},
      // Ids no engine serves.
      {39, E::kNone, E::kNone},   {2104, E::kNone, E::kNone}, {2134, E::kNone, E::kNone},
      {1000, E::kNone, E::kNone}, {1, E::kNone, E::kNone},    {14, E::kNone, E::kNone},
      {181, E::kNone, E::kNone},  {0, E::kNone, E::kNone},    {-1, E::kNone, E::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerID);
    const FactoryEngine expected = BuildProfile::kIsSecond ? c.second : c.full;
    const auto engine = CreateDllFuncObj(c.printerID);
    EXPECT_EQ(ClassOf(engine.get()), expected);
    if (engine) {
      EXPECT_EQ(engine->GetFamily(), FamilyOf(expected));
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
    if (BuildProfile::kIsSecond && id == 2300) continue;  // the second build's 41 line is model 44 alone
    EXPECT_NE(nullptr, dynamic_cast<printctl::CDllFunc41*>(CreateDllFuncObj(id).get())) << id;
  }
}

}  // namespace
}  // namespace qx::testing
