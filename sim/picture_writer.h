// Writes a printer's pictures on a thread of its own, so that encoding a large sheet never holds up
// the transfer that brought it, nor the printer's other replies: a host's transfers keep within their
// bound whatever the pictures cost.
//
// The printer queues the pictures of each print it takes, with what to do once they are written;
// that runs only when the printer asks for it under its own lock (Deliver), so that the writer never
// waits for the printer. Its record is whole once the writer has caught up: an inspection waits for
// that before it takes the printer's lock, then delivers (CatchUp). Pictures are written in the
// order they came, so each stem's numbers rise in print order. A failure is told at once, as a
// notice ("<who>: picture not written: <why>").
//
// A printer sent prints faster than their pictures are written lets the host's next print wait once
// kQueuedPictures are queued, so that what waits stays bounded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/png_writer.h"

namespace qx::sim {

inline constexpr size_t kQueuedPictures = 8;

// The pictures of one print: a colour picture, and a matte picture beside it when there is one.
struct PictureRequest {
  std::string folder;
  std::string stem;
  PngPicture colour;
  std::optional<PngPicture> matte;
  std::string who;  // names the printer in the notice of a failure
};

struct PictureOutcome {
  bool written = false;
  std::vector<std::string> files;  // the paths written
  std::string error;               // why not, when not written
};

class PictureWriter {
 public:
  using Done = std::function<void(const PictureOutcome&)>;

  PictureWriter() = default;
  // Writes what is queued first; what is written then is delivered no more.
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  // Under the printer's lock: delivers what is written, then queues the request (waiting while
  // kQueuedPictures are queued). `done` runs in a later Deliver or Write.
  void Write(PictureRequest request, Done done);
  // Under the printer's lock: runs `done` of every request written since the last delivery, in order.
  void Deliver();
  // Without the printer's lock: returns once every request queued so far is written.
  void AwaitWritten() const;
  // For an inspection of the printer's record: waits for the writer (AwaitWritten), then takes
  // `printerLock` and delivers; returns that lock held.
  [[nodiscard]] std::unique_lock<std::mutex> CatchUp(std::mutex& printerLock);

  // For inspection: requests queued and not yet begun, and whether a Write waits for room.
  size_t queued() const;
  bool waitingForRoom() const;
  // The numbers tried for a free name, over every picture written.
  uint64_t namesTried() const;

 private:
  struct Entry {
    PictureRequest request;
    Done done;
  };
  struct Written {
    PictureOutcome outcome;
    Done done;
  };
  void Run();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Entry> queue_;
  bool writing_ = false;  // a request taken from the queue is being written
  bool waitingForRoom_ = false;
  bool stopping_ = false;
  std::vector<Written> written_;
  PictureNumbers numbers_;  // the writer's thread's alone, but for namesTried
  uint64_t namesTried_ = 0;
  std::thread thread_;  // started with the first request
};

}  // namespace qx::sim
