#include "imaging/effect_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "imaging/imaging_thread_pool.h"

namespace qx {
namespace {

enum Step { kPrepare, kChain, kFinish, kSteps };

// A worker that finds nothing to do spins this many rounds before it sleeps: a block's step takes some
// tens of microseconds, about what waking a sleeping thread costs.
constexpr int kSpinRounds = 4000;

class Pipeline {
 public:
  explicit Pipeline(std::span<EffectChannel* const> channels) : channels_(channels.begin(), channels.end()) {
    for (EffectChannel* channel : channels_) remaining_ += kSteps * channel->Blocks();
    progress_.resize(channels_.size());
  }

  void Work() {
    std::unique_lock lock(m_);
    while (remaining_ > 0) {
      int channel;
      Step step;
      if (!Claim(&channel, &step)) {
        Wait(lock);
        continue;
      }
      Progress& progress = progress_[channel];
      const int block = progress.done[step];
      lock.unlock();
      Run(*channels_[channel], step, block);
      lock.lock();
      progress.busy[step] = false;
      ++progress.done[step];
      --remaining_;
      generation_.fetch_add(1, std::memory_order_release);
      if (waiting_ > 0) ready_.notify_all();
    }
  }

 private:
  struct Progress {
    int done[kSteps] = {};  // blocks through each step
    bool busy[kSteps] = {};
  };

  static void Run(EffectChannel& channel, Step step, int block) {
    switch (step) {
      case kPrepare:
        channel.Prepare(block);
        break;
      case kChain:
        channel.Chain(block);
        break;
      default:
        channel.Finish(block);
        break;
    }
  }

  bool Ready(size_t channel, Step step) const {
    const Progress& p = progress_[channel];
    if (p.busy[step]) return false;
    switch (step) {
      case kPrepare:  // its buffers are free once the block kEffectBlocksInFlight back has finished
        return p.done[kPrepare] < channels_[channel]->Blocks() &&
               p.done[kPrepare] < p.done[kFinish] + kEffectBlocksInFlight;
      case kChain:
        return p.done[kChain] < p.done[kPrepare];
      default:
        return p.done[kFinish] < p.done[kChain] && AllPrepared(p.done[kFinish]);
    }
  }

  // Whether every channel has read block `block`'s lines. A band that is its own destination holds the
  // channels' samples side by side, and a prepare reads whole vectors of them: no channel stores a line
  // before all have read it.
  bool AllPrepared(int block) const {
    return std::all_of(progress_.begin(), progress_.end(), [&](const Progress& p) { return p.done[kPrepare] > block; });
  }

  // The chain first, as it bounds the whole; then the finish, which frees buffers for the next prepare.
  bool Claim(int* channel, Step* step) {
    for (const Step s : {kChain, kFinish, kPrepare}) {
      for (size_t c = 0; c < channels_.size(); ++c) {
        if (Ready(c, s)) {
          progress_[c].busy[s] = true;
          *channel = static_cast<int>(c);
          *step = s;
          return true;
        }
      }
    }
    return false;
  }

  // Something runs (else a step would be ready): wait for it to end.
  void Wait(std::unique_lock<std::mutex>& lock) {
    const uint64_t seen = generation_.load(std::memory_order_relaxed);
    lock.unlock();
    for (int i = 0; i < kSpinRounds && generation_.load(std::memory_order_acquire) == seen; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    lock.lock();
    ++waiting_;
    ready_.wait(lock, [&] { return generation_.load(std::memory_order_relaxed) != seen; });
    --waiting_;
  }

  const std::vector<EffectChannel*> channels_;
  std::vector<Progress> progress_;
  std::mutex m_;
  std::condition_variable ready_;
  std::atomic<uint64_t> generation_{0};  // steps ended; changed under m_
  int remaining_ = 0;                    // steps not yet ended
  int waiting_ = 0;
};

}  // namespace

void RunEffectPipeline(std::span<EffectChannel* const> channels, int threads) {
  Pipeline pipeline(channels);
  // More workers than steps that can run at once would only wait.
  const int workers = std::clamp(threads, 1, static_cast<int>(kSteps * channels.size()));
  RunOnImagingThreads(workers, [&](int) { pipeline.Work(); });
}

}  // namespace qx
