// A family a test scripts: queued answers to writes and to I/O controls. Its methods may be called by
// the test while the server uses it; it guards its script with a lock of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/family.h"

namespace qx::sim {

class ScriptedFamily : public Family {
 public:
  // Each bulk-out transfer releases the next queued answer (if any) as pending bulk-in data.
  void AnswerNextWrite(std::vector<uint8_t> reply);
  // The next bulk-out transfer fails (after the queued answers are used or not: it is its own queue).
  void RefuseNextWrite();
  // Answers to an I/O control code: each request takes the next queued answer; the last one given
  // stays for later requests. With no answer queued the code gets the default treatment.
  void AnswerIoControl(uint32_t code, std::vector<uint8_t> output);
  void FailIoControl(uint32_t code);
  // Whether an empty read waits (true by default).
  void SetReadWaitsForData(bool waits);
  size_t queuedWriteAnswers() const;

  bool OnBulkOut(std::span<const uint8_t> data, FamilyContext& context) override;
  bool OnIoControl(uint32_t code, std::span<const uint8_t> input, uint32_t outMax,
                   std::vector<uint8_t>* output, FamilyContext& context) override;
  bool ReadWaitsForData() const override;

 private:
  mutable std::mutex mutex_;
  std::deque<std::vector<uint8_t>> writeAnswers_;
  uint32_t refusedWrites_ = 0;
  // nullopt: the request fails.
  std::map<uint32_t, std::deque<std::optional<std::vector<uint8_t>>>> ioAnswers_;
  bool readWaits_ = true;
};

}  // namespace qx::sim
