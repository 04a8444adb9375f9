#include "imaging/effect_csv_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/files.h"

namespace qx {
namespace {

constexpr int kLineBufferSize = 4096;  // a longer line is read as several lines

bool IsSeparator(char ch) { return ch == ' ' || ch == ',' || ch == '\t' || ch == '\n' || ch == '\r'; }

// The fields of one line, taken in turn without modifying the line (callers may read on other threads).
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : rest_(line) {}

  bool Next(std::string_view* field) {
    size_t begin = 0;
    while (begin < rest_.size() && IsSeparator(rest_[begin])) ++begin;
    if (begin == rest_.size()) {
      rest_ = {};
      return false;
    }
    size_t end = begin;
    while (end < rest_.size() && !IsSeparator(rest_[end])) ++end;
    *field = rest_.substr(begin, end - begin);
    rest_.remove_prefix(end);
    return true;
  }

 private:
  std::string_view rest_;
};

// A '+' sign is taken like a '-' one; from_chars knows only the latter.
std::string_view WithoutPlus(std::string_view field) {
  if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
  return field;
}

// Leading decimal digits with an optional sign; the rest of the field is ignored, no number reads as 0
// and values beyond the 32-bit range are clamped to it.
int32_t ParseInteger(std::string_view field) {
  field = WithoutPlus(field);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error == std::errc::result_out_of_range) {
    return field[0] == '-' ? INT32_MIN : INT32_MAX;
  }
  if (error != std::errc{} || end == field.data()) {
    return 0;
  }
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// For a decimal field that from_chars found out of range: whether it lies above the double range rather
// than below it. Its value lies below 10^(p + e), p counting the significant digits before the point (or
// minus the zeros after it), e the exponent; beyond the range that power is at least 309 or at most -323.
bool AboveDoubleRange(std::string_view field) {
  size_t i = field[0] == '-' ? 1 : 0;
  long long power = 0;
  bool significant = false;
  for (; i < field.size() && IsDigit(field[i]); ++i) {
    significant = significant || field[i] != '0';
    if (significant) ++power;
  }
  if (i < field.size() && field[i] == '.') {
    for (++i; i < field.size() && IsDigit(field[i]) && !significant; ++i) {
      significant = field[i] != '0';
      if (!significant) --power;
    }
    while (i < field.size() && IsDigit(field[i])) ++i;
  }
  long long exponent = 0;
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    size_t j = i + 1;
    const bool negative = j < field.size() && field[j] == '-';
    if (j < field.size() && (field[j] == '-' || field[j] == '+')) ++j;
    for (; j < field.size() && IsDigit(field[j]); ++j) {
      exponent = std::min(exponent * 10 + (field[j] - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  return power + exponent > 0;
}

// A decimal real (or "inf"/"nan") at the start of the field; no number reads as 0, a magnitude beyond the
// double range reads as an infinity and one below it as 0, as the C library's reader gives them.
double ParseReal(std::string_view field) {
  field = WithoutPlus(field);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here.
    const bool negative = field[0] == '-';
    if (!AboveDoubleRange(field)) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (error != std::errc{}) {
    return 0;
  }
  return value;
}

// Reads the columns of data line c in their order; false when one that the line must hold is missing.
bool ReadDataLine(FieldCursor& fields, int c, EffectParams* p) {
  std::string_view field;
  auto integer = [&](int32_t* out) {
    if (!fields.Next(&field)) return false;
    *out = ParseInteger(field);
    return true;
  };
  auto real = [&](double* out) {
    if (!fields.Next(&field)) return false;
    *out = ParseReal(field);
    return true;
  };
  if (!integer(&p->A[c]) || !integer(&p->B[c]) || !integer(&p->C[c])) return false;
  if (c < 256) {
    for (auto& table : p->inputTables) {
      int32_t level = 0;
      if (!integer(&level)) return false;
      ToUShortChecked(level, &table[c]);  // out-of-range levels are clamped, not refused
    }
    if (!real(&p->D[c])) return false;
  }
  if (c < kEffectBins && (!real(&p->E0[c]) || !real(&p->E1[c]) || !real(&p->E2[c]) || !real(&p->E3[c]))) {
    return false;
  }
  if (c < kEffectWindowRows && (!real(&p->F[c]) || !real(&p->G[c]))) return false;
  if (c < 4 && !real(&p->H[c])) return false;
  if (c < 3 && !integer(&p->I[c])) return false;
  if (c < 5 && !real(&p->J[c])) return false;
  if (c < kEffectKernels * 8 && !real(&p->K[c])) return false;
  if (c < kEffectGainLines && !real(&p->L[c])) return false;
  if (c < 13 && (p->flags & 3) != 0 && !integer(&p->M[c])) return false;
  if (c < kEffectRegionSets * kEffectRegionSetSize && (p->flags & 2) != 0 && !integer(&p->N[c])) return false;
  return true;
}

}  // namespace

bool ToUShortChecked(int value, uint16_t* out) {
  if (value < 0) {
    *out = 0;
    return false;
  }
  if (value > 65535) {
    *out = 65535;
    return false;
  }
  *out = static_cast<uint16_t>(value);
  return true;
}

int ReadEffectParameterCsv(const char* path, EffectParams* params) {
  if (path == nullptr || params == nullptr) {
    return 1;
  }
  if (path[0] == '\0') {
    return 3;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(plat::NativePath(path).c_str(), "r"), &std::fclose);
  if (!file) {
    return 3;
  }
  char line[kLineBufferSize];
  for (int header = 0; header < 2; ++header) {
    if (std::fgets(line, sizeof line, file.get()) == nullptr) {
      return 4;
    }
  }
  for (int c = 0; c < kEffectLines; ++c) {
    if (std::fgets(line, sizeof line, file.get()) == nullptr) {
      return 4;
    }
    FieldCursor fields{std::string_view(line)};
    std::string_view label;
    if (!fields.Next(&label) || !ReadDataLine(fields, c, params)) {
      return 4;
    }
  }
  // NaN fails these comparisons as well, so it is refused with the values below 1.
  if (!(params->J[0] >= 1) || !(params->J[1] >= 1)) {
    return 4;
  }
  return 0;
}

}  // namespace qx
