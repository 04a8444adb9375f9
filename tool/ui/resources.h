// The resources a program's dialogs are built from: dialog templates, the string table, icons.
#pragma once

#include <cstdint>
#include <string>

#include "tool/ui/dialog_template.h"
#include "tool/ui/icon.h"

namespace qx::tool::ui {

// Languages of the string table.
inline constexpr int32_t kLanguageEnglishUs = 1033;
inline constexpr int32_t kLanguageJapanese = 1041;

class Resources {
 public:
  virtual ~Resources() = default;
  // Null when the program has no dialog of that id.
  virtual const DialogTemplate* FindDialog(int32_t id) const = 0;
  // Empty when the table has no such string.
  virtual std::string LoadString(int32_t id, int32_t language = kLanguageEnglishUs) const = 0;
  // A null icon when there is none of that id.
  virtual Icon LoadIcon(int32_t id) const = 0;
};

}  // namespace qx::tool::ui
