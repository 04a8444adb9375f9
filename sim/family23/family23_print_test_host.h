// A host that prints on a virtual 23-family printer for the simulator's tests: it builds the print
// header and the planes byte by byte from the family's print framing, with nothing of the printer's
// own decoding.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "sim/family23/family23_test_host.h"

namespace qx::testing {

struct Header23 {
  uint16_t jobNo = 1;
  uint16_t width = 8, height = 4;
  uint8_t deck = 0;
  uint8_t matteType = 0;
  uint16_t matteWidth = 0, matteHeight = 0;
  uint8_t subModel = 0;
};

class Family23PrintTest : public Family23Test {
 protected:
  static void Put16(Bytes* b, size_t at, uint16_t v) {
    (*b)[at] = static_cast<uint8_t>(v >> 8);
    (*b)[at + 1] = static_cast<uint8_t>(v);
  }
  // The 512-byte header: ESC 'Z' 'T' sub-model, job number, print as is (no reverse, no skip), the
  // sizes, the deck and the matte type.
  static Bytes HeaderBytes(const Header23& h) {
    Bytes b(512, 0);
    b[0] = 0x1B, b[1] = 0x5A, b[2] = 0x54, b[3] = h.subModel;
    Put16(&b, 4, h.jobNo);
    b[6] = 1, b[7] = 1;
    Put16(&b, 16, h.width);
    Put16(&b, 18, h.height);
    Put16(&b, 20, h.matteWidth);
    Put16(&b, 22, h.matteHeight);
    b[32] = h.deck;
    b[41] = h.matteType;
    return b;
  }
  static void PadTo512(Bytes* b) { b->resize((b->size() + 511) / 512 * 512, 0); }
  // A colour plane: samples high byte first, padded.
  static Bytes ColourPlane(const std::vector<uint16_t>& samples) {
    Bytes b;
    for (uint16_t s : samples) b.insert(b.end(), {static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)});
    PadTo512(&b);
    return b;
  }
  // The matte plane: samples low byte first, padded.
  static Bytes MattePlane(const std::vector<uint16_t>& samples) {
    Bytes b;
    for (uint16_t s : samples) b.insert(b.end(), {static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8)});
    PadTo512(&b);
    return b;
  }
  // Samples of plane p: a distinct value for every pixel and plane.
  static std::vector<uint16_t> Samples(size_t count, int plane) {
    std::vector<uint16_t> s(count);
    for (size_t i = 0; i < count; ++i) s[i] = static_cast<uint16_t>(0x1000 * (plane + 1) + 0x0101 * i);
    return s;
  }
  // The three colour planes (and the matte plane when the header asks for one) of a job.
  static Bytes JobData(const Header23& h) {
    const size_t pixels = size_t{h.width} * h.height;
    Bytes data;
    for (int p = 0; p < 3; ++p) {
      const Bytes plane = ColourPlane(Samples(pixels, p));
      data.insert(data.end(), plane.begin(), plane.end());
    }
    if (h.matteType != 0) {
      const Bytes matte = MattePlane(Samples(size_t{h.matteWidth} * h.matteHeight, 3));
      data.insert(data.end(), matte.begin(), matte.end());
    }
    return data;
  }
  // Sends `data` in transfers of the given sizes in turn (the last size repeats), each expected
  // to be taken.
  void SendSplit(const Bytes& data, std::initializer_list<size_t> sizes) {
    std::vector<size_t> cut(sizes);
    size_t at = 0;
    for (size_t i = 0; at < data.size(); ++i) {
      const size_t n = std::min(cut[std::min(i, cut.size() - 1)], data.size() - at);
      EXPECT_EQ(Send(Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(at + n))),
                wire::kOk)
          << "transfer " << i << " at " << at;
      at += n;
    }
  }
  // Prints a whole job: its header, then its planes in transfers of 256 KiB.
  void Print(const Header23& h) {
    ASSERT_EQ(Send(HeaderBytes(h)), wire::kOk);
    SendSplit(JobData(h), {262144});
  }
  // The job-status reply for a printer job number.
  Bytes JobStatus(uint16_t jobNo) {
    auto r = Ask({0x1B, 0x56, 0x31, 0x30, static_cast<uint8_t>(jobNo >> 8), static_cast<uint8_t>(jobNo)}, 64);
    EXPECT_TRUE(r && r->size() == 26u);
    return r.value_or(Bytes(26, 0xEE));
  }
  // The size check's three answer bytes for a size.
  Bytes SizeCheck(uint16_t width, uint16_t height) {
    Bytes frame = {0x1B, 0x56, 0x33, 0x00, 0, 0, 0, 0, 0x00, 0x00};
    Put16(&frame, 4, width);
    Put16(&frame, 6, height);
    auto r = Ask(frame, 64);
    EXPECT_TRUE(r && r->size() == 6u);
    return r ? Slice(*r, 3, 3) : Bytes{};
  }
};

}  // namespace qx::testing
