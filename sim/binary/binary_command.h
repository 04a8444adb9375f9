// What models 2600 and 52 share on the wire, from the printer's side: commands opened by ESC and a
// reply that repeats the command part behind a mark, 512-byte settings and image-header blocks, the
// cancel, and big-endian numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace qx::sim {

inline constexpr uint8_t kBinaryReplyMark = 0xE4;
inline constexpr uint32_t kBinaryBlockSize = 512;

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> head);
// A big-endian 16-bit number at `at`; the caller has checked the length.
uint16_t BigWord(std::span<const uint8_t> data, size_t at);
uint32_t BigLong(std::span<const uint8_t> data, size_t at);
// A 512-byte block opened by ESC b1 b2 b3.
bool IsBinaryBlock(std::span<const uint8_t> data, uint8_t b1, uint8_t b2, uint8_t b3);
bool IsSettingsBlock(std::span<const uint8_t> data);
bool IsImageHeaderBlock(std::span<const uint8_t> data);
// ESC "D" "CANCEL" 00 00 00 00, exactly.
bool IsCancelCommand(std::span<const uint8_t> data);

void PutWord(std::vector<uint8_t>& out, uint32_t v);
void PutLong(std::vector<uint8_t>& out, uint32_t v);
// `text` in `n` bytes, cut or padded with zeros.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t n);

// The next of answers given in turn: each call takes one; the last one stays. `fallback` while there
// are none.
template <class T>
T AnswerInTurn(const std::vector<T>& answers, size_t& next, T fallback) {
  if (answers.empty()) return fallback;
  const T& answer = answers[next < answers.size() ? next : answers.size() - 1];
  ++next;
  return answer;
}

}  // namespace qx::sim
