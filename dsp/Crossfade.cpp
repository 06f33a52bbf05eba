#include "Crossfade.h"

#include "ZKit.h"

namespace stompvault
{
namespace
{
bool watchedKnobsChanged(WatchedKnobs knobs, const float* sliders, const float* currentSliders)
{
    for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
        if (!(sliders[k] == currentSliders[k])) // a NaN counts as a change
            return true;
    return false;
}
} // namespace

void crossfadeFilterPair(float* samples, int numSamples, FilterPair& pair, CrossfadeState& fade, WatchedKnobs knobs,
                         PairDesign design, double sampleRate, const float* sliders, float* currentSliders,
                         float* pendingSliders, int crossfadeLength, float crossfadeStep, float* scratch1,
                         float* scratch2, float* scratch3)
{
    const int n = numSamples;
    if (n <= 0)
        return;

    ZIIRFilter& live = *pair[fade.activeIndex];

    // Unchanged knobs: the live filter alone. A fade whose knob went back pauses here.
    if (!watchedKnobsChanged(knobs, sliders, currentSliders))
    {
        live.processInPlace(samples, n);
        return;
    }

    const int idleIndex = fade.activeIndex == 0 ? 1 : 0;
    ZIIRFilter& idle = *pair[idleIndex];

    // A change during a fade waits for its end; the running fade goes on towards its own target.
    if (!fade.fading)
    {
        design(idle, sampleRate, sliders);
        for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
            pendingSliders[k] = sliders[k];
        fade.position = 0;
        fade.fading = true;
    }

    // Old path in scratch 1, filtered in place there: an inert live filter then passes the block
    // itself instead of leaving scratch 1 as it was.
    ippsCopy_32f(samples, scratch1, n);
    live.processInPlace(scratch1, n);
    idle.processInPlace(samples, n);

    const float w0 = static_cast<float>(fade.position) / static_cast<float>(crossfadeLength);
    int count;
    if (fade.position + n < crossfadeLength)
    {
        count = n;
        fade.position += n;
    }
    else
    {
        // The fade ends inside this block: the rest of it takes the new filter alone.
        ippsSet_32f(1.0f, scratch3, n);
        ippsZero_32f(scratch2, n);
        count = crossfadeLength - fade.position;
        fade.position = 0;
        fade.activeIndex = idleIndex;
        for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
            currentSliders[k] = pendingSliders[k];
        fade.fading = false;
    }

    ippsVectorRamp_32f(scratch3, count, w0, crossfadeStep); // weight of the new path
    ippsSubCRev_32f(scratch3, 1.0f, scratch2, count);       // weight of the old path
    ippsMul_32f_I(scratch3, samples, n);
    ippsAddProduct_32f(scratch2, scratch1, samples, n);
}

void resetFade(CrossfadeState& fade)
{
    fade.activeIndex = 0;
    fade.position = 0;
    fade.fading = false;
}

void cancelFade(CrossfadeState& fade)
{
    fade.position = 0;
    fade.fading = false;
}

int crossfadeLengthFor(double sampleRate)
{
    const double ratio = sampleRate / 44100.0;
    int multiple = 1;
    if (ratio >= 4.0)
        multiple = 4;
    else if (ratio >= 2.0)
        multiple = ratio >= 3.0 ? 3 : 2;
    return multiple * 8000;
}
} // namespace stompvault
