/*
 * Plays back a test's script under one mutex, so the test may add to the queues while the server's
 * thread consumes them. Writes are answered from one queue of replies, with a separate count of
 * writes to refuse. I/O controls are answered from a queue per code, and the last entry of each
 * queue is never removed.
 */
#include "sim/scripted_family.h"

namespace qx::sim {

void ScriptedFamily::AnswerNextWrite(std::vector<uint8_t> reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  writeAnswers_.push_back(std::move(reply));
}

void ScriptedFamily::RefuseNextWrite() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++refusedWrites_;
}

void ScriptedFamily::AnswerIoControl(uint32_t code, std::vector<uint8_t> output) {
  std::lock_guard<std::mutex> lock(mutex_);
  ioAnswers_[code].push_back(std::move(output));
}

void ScriptedFamily::FailIoControl(uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  ioAnswers_[code].push_back(std::nullopt);
}

void ScriptedFamily::SetReadWaitsForData(bool waits) {
  std::lock_guard<std::mutex> lock(mutex_);
  readWaits_ = waits;
}

size_t ScriptedFamily::queuedWriteAnswers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writeAnswers_.size();
}

bool ScriptedFamily::OnBulkOut(std::span<const uint8_t>, FamilyContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Refusals are checked first, so a refused write leaves the queued replies for the writes after
  // it.
  if (refusedWrites_ > 0) {
    --refusedWrites_;
    return false;
  }
  if (!writeAnswers_.empty()) {
    context.Reply(writeAnswers_.front());
    writeAnswers_.pop_front();
  }
  return true;
}

bool ScriptedFamily::OnIoControl(uint32_t code, std::span<const uint8_t> input, uint32_t outMax,
                                 std::vector<uint8_t>* output, FamilyContext& context) {
  std::optional<std::vector<uint8_t>> answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = ioAnswers_.find(code);
    // A code with no script falls to the base Family's handling.
    if (it == ioAnswers_.end() || it->second.empty()) {
      return Family::OnIoControl(code, input, outMax, output, context);
    }
    answer = it->second.front();
    // Popping only when more than one answer remains keeps the last answer for every later
    // request, a failing one included.
    if (it->second.size() > 1) it->second.pop_front();
  }
  // The answer was copied out under the lock; nullopt, queued by FailIoControl, makes the request
  // fail.
  if (!answer) return false;
  *output = std::move(*answer);
  return true;
}

bool ScriptedFamily::ReadWaitsForData() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return readWaits_;
}

}  // namespace qx::sim
