// The built-in reference values of the adjustment and the width of one adjustment step.
#pragma once

#include <cstdint>

namespace qx::tool {

class CSettingIni {
 public:
  CSettingIni() = default;
  virtual ~CSettingIni() = default;

  // Sets the built-in values (no file is read); 1.
  int32_t Init();

  int32_t GetRefValue1() const { return m_refValue1; }
  int32_t GetRefValue2() const { return m_refValue2; }
  int32_t GetRefValue3() const { return m_refValue3; }
  double GetStep() const { return m_step; }

 private:
  int32_t m_refValue1 = 0;
  int32_t m_refValue2 = 0;
  int32_t m_refValue3 = 0;
  double m_step = 0.0;
};

}  // namespace qx::tool
