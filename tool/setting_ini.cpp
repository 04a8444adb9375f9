/*
 * Init sets fixed reference values and the step, returning 1.
 */
#include "tool/setting_ini.h"

namespace qx::tool {

int32_t CSettingIni::Init() {
  m_refValue1 = 4;
  m_refValue2 = 1;
  m_refValue3 = 4;
  m_step = 0.08;
  return 1;
}

}  // namespace qx::tool
