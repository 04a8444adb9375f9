/*
 * One worker thread, started by the first Write, encodes and files every queued picture while
 * callers go on. Write pushes a request and its callback onto queue_. Run takes them one at a
 * time, writes them with mutex_ released, and moves each outcome into written_. Deliver then runs
 * the callbacks on the caller's thread, in queue order. One condition variable, changed_, wakes
 * three kinds of waiter: Write waiting for room, the worker waiting for work, and AwaitWritten
 * waiting for the queue and the current write to finish.
 */
#include "sim/picture_writer.h"

#include <utility>

#include "sim/notices.h"

namespace qx::sim {

PictureWriter::~PictureWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopping_ is set under the lock, so the worker cannot check its predicate and then miss this
    // wake-up; Run still drains the queue before returning.
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PictureWriter::Write(PictureRequest request, Done done) {
  // Deliver takes and releases mutex_ itself, so outcomes written so far reach their callbacks
  // before this request can block waiting for room.
  Deliver();
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  if (queue_.size() >= kQueuedPictures) {
    waitingForRoom_ = true;
    // The wait releases mutex_, so the worker can pop an entry and make room; waitingForRoom_ lets
    // a test see that the wait happened.
    changed_.wait(lock, [this] { return queue_.size() < kQueuedPictures; });
    waitingForRoom_ = false;
  }
  queue_.push_back({std::move(request), std::move(done)});
  changed_.notify_all();
}

void PictureWriter::Deliver() {
  std::vector<Written> written;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written.swap(written_);
  }
  // The callbacks run after mutex_ is released, so one that calls back into the writer does not
  // block on the non-recursive mutex.
  for (Written& w : written) {
    if (w.done) w.done(w.outcome);
  }
}

void PictureWriter::AwaitWritten() const {
  std::unique_lock<std::mutex> lock(mutex_);
  // writing_ covers the gap in which the queue is already empty but its last request is still
  // being encoded.
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

std::unique_lock<std::mutex> PictureWriter::CatchUp(std::mutex& printerLock) {
  // The wait comes before the printer's lock is taken, so the printer is not held while pictures
  // are encoded.
  AwaitWritten();
  std::unique_lock<std::mutex> lock(printerLock);
  Deliver();
  return lock;
}

size_t PictureWriter::queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

bool PictureWriter::waitingForRoom() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waitingForRoom_;
}

uint64_t PictureWriter::namesTried() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return namesTried_;
}

void PictureWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // The loop ends only once stopping_ is set and every queued request has been written.
    if (queue_.empty()) return;
    Written written{{}, std::move(queue_.front().done)};
    PictureRequest request = std::move(queue_.front().request);
    queue_.pop_front();
    // writing_ is set before the lock is dropped, so AwaitWritten cannot see an empty queue while
    // this request is still in hand; the notify wakes a Write waiting for room.
    writing_ = true;
    changed_.notify_all();
    lock.unlock();
    PictureOutcome& outcome = written.outcome;
    outcome.written = WriteNumberedPictures(request.folder, request.stem, request.colour,
                                            request.matte ? &*request.matte : nullptr, &numbers_, &outcome.files,
                                            &outcome.error);
    if (!outcome.written) Notice(request.who + ": picture not written: " + outcome.error);
    // Releases the request's pixel buffers before the lock is taken again.
    request = {};
    lock.lock();
    // numbers_ is touched only on this thread; its count is copied under the lock so namesTried()
    // can read it from another thread.
    namesTried_ = numbers_.tried();
    written_.push_back(std::move(written));
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace qx::sim
