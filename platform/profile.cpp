// Settings-file reading with the Windows rules: the first matching section and key win, names are
// compared without case, spaces around names and values are trimmed, and one pair of matching quotes
// around a value is removed.
#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qx::plat {
namespace {

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The key's value in the file, or nothing when the file, section or key is missing.
std::optional<std::string> FindValue(std::string_view section, std::string_view key, const std::string& file) {
  std::vector<std::string> lines;
  if (!ReadTextLines(file, &lines)) return std::nullopt;
  // An editor that saves UTF-8 may put its byte-order mark before the first section's name.
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (!lines.empty() && lines.front().starts_with(kUtf8Mark)) lines.front().erase(0, kUtf8Mark.size());
  bool inSection = false;
  bool seenSection = false;
  for (const std::string& raw : lines) {
    std::string_view line = Trim(raw);
    if (!line.empty() && line.front() == '[') {
      if (seenSection) return std::nullopt;  // only the first section of that name counts
      size_t close = line.find(']');
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      inSection = EqualNoCase(name, section);
      seenSection = inSection;
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (EqualNoCase(Trim(line.substr(0, eq)), key)) return std::string(Unquote(Trim(line.substr(eq + 1))));
  }
  return std::nullopt;
}

}  // namespace

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const std::string& file) {
  if (buffer == nullptr || size == 0) return 0;
  std::optional<std::string> value;
  if (section != nullptr && key != nullptr) value = FindValue(Trim(section), Trim(key), file);
  std::string_view chosen = value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : "");
  // Windows drops the default's trailing spaces too.
  if (!value) chosen = chosen.substr(0, chosen.find_last_not_of(' ') + 1);
  size_t n = std::min<size_t>(chosen.size(), size - 1);
  std::memcpy(buffer, chosen.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const std::string& file) {
  if (section == nullptr || key == nullptr) return defaultValue;
  std::optional<std::string> value = FindValue(Trim(section), Trim(key), file);
  if (!value || value->empty()) return defaultValue;
  std::string_view s = *value;
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t n = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min(n * 10 + (s[i] - '0'), kLimit);
  if (negative) n = -n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace qx::plat
