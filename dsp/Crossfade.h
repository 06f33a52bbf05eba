// Click-free redesign of a running filter. Loading taps clears a filter's history, so a filter that
// a knob redesigns exists twice: one of the pair is live; on a knob change the other is designed
// for the new value, runs from rest beside the live one, and the output moves from old to new with
// a linear crossfade of crossfadeLength samples.
#pragma once

#include "ZIIRFilter.h"

#include <array>
#include <memory>
#include <type_traits>

struct CrossfadeState
{
    int activeIndex = 0; // which filter of the pair is live
    int position = 0;    // samples of the running fade already produced
    bool fading = false;
};

using FilterPair = std::array<std::unique_ptr<ZIIRFilter>, 2>;

// The knobs a pair follows: a run of consecutive indices into the knob array.
struct WatchedKnobs
{
    int first;
    int count;
};

// Non-owning reference to "design this filter for these knob values" (a lambda, usually). It
// refers to the callable, so it must not outlive it; passing a temporary lambda as an argument is
// fine.
class PairDesign
{
public:
    using Function = void (*)(ZIIRFilter& filter, double sampleRate, const float* sliders);

    PairDesign(Function design) noexcept : function(design) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PairDesign>>>
    PairDesign(const F& design) noexcept
    {
        if constexpr (std::is_convertible_v<const F&, Function>)
        {
            function = design;
        }
        else
        {
            object = &design;
            call = &invoke<F>;
        }
    }

    void operator()(ZIIRFilter& filter, double sampleRate, const float* sliders) const
    {
        if (call != nullptr)
            call(object, filter, sampleRate, sliders);
        else
            function(filter, sampleRate, sliders);
    }

private:
    template <typename F>
    static void invoke(const void* object, ZIIRFilter& filter, double sampleRate, const float* sliders)
    {
        (*static_cast<const F*>(object))(filter, sampleRate, sliders);
    }

    Function function = nullptr;
    const void* object = nullptr;
    void (*call)(const void*, ZIIRFilter&, double, const float*) = nullptr;
};

namespace stompvault
{
// Runs one block (base rate, in place) through a filter pair, starting, advancing, pausing or
// finishing its fade. A watched knob that differs from currentSliders (exact comparison; NaN
// differs) makes the block "changed"; a fade starts on the first changed block and advances only
// on changed blocks; a change that arrives during a fade waits for the fade's end.
// scratch1..3 hold at least numSamples floats each.
void crossfadeFilterPair(float* samples, int numSamples, FilterPair& pair, CrossfadeState& fade, WatchedKnobs knobs,
                         PairDesign design, double sampleRate, const float* sliders, float* currentSliders,
                         float* pendingSliders, int crossfadeLength, float crossfadeStep, float* scratch1,
                         float* scratch2, float* scratch3);

// Back to rest: filter 0 live, no fade. Used when both filters of the pair were just designed alike.
void resetFade(CrossfadeState& fade);

// Abandons a running fade but keeps the live filter, which still holds the design for
// currentSliders (the pending values are not committed).
void cancelFade(CrossfadeState& fade);

// clamp(trunc(sampleRate / 44100), 1, 4) x 8000 samples.
int crossfadeLengthFor(double sampleRate);
} // namespace stompvault
