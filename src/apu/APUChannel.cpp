/*
 * Stores the channel's fixed sample rate; the virtual destructor is defaulted.
 */
#include "apu/APUChannel.h"

namespace parvex {

APUChannel::APUChannel(double sampleRate) : sampleRate(sampleRate) {}

APUChannel::~APUChannel() = default;

}  // namespace parvex
