// Runs the effect's channels block by block on the imaging threads: each channel's three steps overlap
// on consecutive blocks, so a channel uses up to three threads though its state is a chain of lines.
#pragma once

#include <span>

#include "imaging/effect_channel.h"

namespace qx {

// Runs every block of every channel through Prepare, Chain and Finish, on at most `threads` threads (the
// calling one among them). Each step of a channel takes its blocks in order and never runs twice at once,
// and no channel finishes a block before every channel has prepared it.
void RunEffectPipeline(std::span<EffectChannel* const> channels, int threads);

}  // namespace qx
