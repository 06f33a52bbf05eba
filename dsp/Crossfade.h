// Click-free redesign of a running filter. Loading taps clears a filter's history, so a filter that
// a knob redesigns exists twice: one of the pair is live; on a knob change the other is designed
// for the new value, runs beside the live one, and the output moves from old to new with a linear
// crossfade of crossfadeLength samples.
//
// The newly designed filter does not start from rest: a pair's input carries a steady level (the
// clipping stage's resting output ahead of the tone stack is about 1.2), and a filter started from
// rest on it rings up from zero while it is faded in, a thump of -40 dBFS in silence. So the pair
// keeps its recent input, and a new filter starts from the steady state of that input's mean level
// and runs through it before its weight rises: it then joins in with nearly the history it would
// have had, had it heard the whole input (exactly so in silence).
#pragma once

#include "GVISPedal.h"
#include "ZIIRFilter.h"

#include <array>
#include <memory>

namespace stompvault
{
// The most recent input of a pair (base rate), in a ring: what a newly designed filter runs on
// before it is faded in. Its length is the work a fade start may take: one pass of the new filter
// over 4096 samples (about 20 us per pair and channel here, an eighth of a 32-sample block at
// 192 kHz). That is 93 ms at 44.1 kHz and 21 ms at 192 kHz, against about 10 ms for the slowest mode
// of the pairs' filters (the tone stack's at its extreme knob settings).
struct PairInputHistory
{
    static constexpr int capacity = 4096;
    std::array<float, capacity> samples{};
    int next = 0;  // where the next sample goes (the oldest one, once the ring is full)
    int count = 0; // samples held, up to capacity
};
} // namespace stompvault

struct CrossfadeState
{
    int activeIndex = 0; // which filter of the pair is live
    int position = 0;    // samples of the running fade already produced
    bool fading = false;
    stompvault::PairInputHistory history; // the pair's recent input, for the start of the next fade
};

namespace stompvault
{
using FilterPair = std::array<std::unique_ptr<ZIIRFilter>, 2>;

// The knobs a pair follows: a run of consecutive indices into the knob array.
struct WatchedKnobs
{
    int first;
    int count;
};

// What a pedal holds for all its pairs together.
struct SharedFadeState
{
    int crossfadeLength = 8000;           // samples at the base rate: crossfadeLengthFor(sampleRate)
    float crossfadeStep = 1.0f / 8000.0f; // 1 / crossfadeLength
    // Per knob, the value the live filters (and the level stage) were designed for, and the value
    // a running fade's new filter was designed for.
    float currentSliders[GVISPedal::numKnobs] = {};
    float pendingSliders[GVISPedal::numKnobs] = {};
};

// The work buffers of a fade (the pedal's scratch entries 1, 2 and 3), each of at least numSamples
// floats.
struct CrossfadeScratch
{
    float* oldPath;   // the block through the live filter
    float* oldWeight; // 1 - the new filter's weight
    float* newWeight; // the new filter's weight, sample by sample
};

namespace detail
{
bool watchedKnobsChanged(WatchedKnobs knobs, const float* sliders, const float* currentSliders);

// The fade start after the idle filter was designed for sliders: the filter catches up on the
// pair's input held, the watched sliders become pending, the fade runs from position 0.
void startFade(ZIIRFilter& idle, CrossfadeState& fade, WatchedKnobs knobs, const float* sliders,
               SharedFadeState& shared, const float* samples, int numSamples);

// The rest of the block: it joins the pair's input held and runs through the live filter alone
// (unchanged) or through both filters, weighted by the fade, which may end in it (changed).
void runPairBlock(float* samples, int numSamples, FilterPair& pair, CrossfadeState& fade, WatchedKnobs knobs,
                  bool changed, SharedFadeState& shared, CrossfadeScratch scratch);
} // namespace detail

// Runs one block (base rate, in place) through a filter pair, starting, advancing, pausing or
// finishing its fade. A watched knob that differs from currentSliders (exact comparison; NaN
// differs) makes the block "changed"; a fade starts on the first changed block and advances only
// on changed blocks; a change that arrives during a fade waits for the fade's end. A fade start
// designs the idle filter, design(filter, sampleRate, sliders), settles it at the mean level of
// the pair's input held (of the block, when none is) and runs it through that input. Every block's
// input joins the pair's history; the output of a block without a change is that of the live
// filter alone (during a paused fade the idle filter runs on the block too, its output unused).
template <typename Design>
void crossfadeFilterPair(float* samples, int numSamples, FilterPair& pair, CrossfadeState& fade, WatchedKnobs knobs,
                         const Design& design, double sampleRate, const float* sliders, SharedFadeState& shared,
                         CrossfadeScratch scratch)
{
    if (numSamples <= 0)
        return;

    const bool changed = detail::watchedKnobsChanged(knobs, sliders, shared.currentSliders);
    // A change during a fade waits for its end; the running fade goes on towards its own target.
    if (changed && !fade.fading)
    {
        ZIIRFilter& idle = *pair[fade.activeIndex == 0 ? 1 : 0];
        design(idle, sampleRate, sliders);
        detail::startFade(idle, fade, knobs, sliders, shared, samples, numSamples);
    }
    detail::runPairBlock(samples, numSamples, pair, fade, knobs, changed, shared, scratch);
}

// Back to rest: filter 0 live, no fade, no input held. Used when both filters of the pair were just
// designed alike (and start from rest).
void resetFade(CrossfadeState& fade);

// Abandons a running fade but keeps the live filter, which still holds the design for
// currentSliders (the pending values are not committed).
void cancelFade(CrossfadeState& fade);

// clamp(trunc(sampleRate / 44100), 1, 4) x 8000 samples.
int crossfadeLengthFor(double sampleRate);
} // namespace stompvault
