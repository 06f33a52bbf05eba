#include "Crossfade.h"

#include "ZKit.h"

#include <algorithm>

namespace stompvault
{
namespace
{
constexpr int historyCapacity = PairInputHistory::capacity;

void remember(PairInputHistory& history, const float* samples, int numSamples)
{
    if (numSamples >= historyCapacity)
    {
        ippsCopy_32f(samples + (numSamples - historyCapacity), history.samples.data(), historyCapacity);
        history.next = 0;
        history.count = historyCapacity;
        return;
    }
    const int first = std::min(numSamples, historyCapacity - history.next);
    ippsCopy_32f(samples, history.samples.data() + history.next, first);
    ippsCopy_32f(samples + first, history.samples.data(), numSamples - first);
    history.next = (history.next + numSamples) % historyCapacity;
    history.count = std::min(history.count + numSamples, historyCapacity);
}

// Calls run(start, length) for the held samples from the oldest on, in runs that lie in one piece.
template <typename Run>
void forEachHeldRun(const PairInputHistory& history, Run&& run)
{
    int at = history.next - history.count;
    if (at < 0)
        at += historyCapacity;
    const int first = std::min(history.count, historyCapacity - at);
    run(history.samples.data() + at, first);
    if (history.count > first)
        run(history.samples.data(), history.count - first);
}

double meanOf(const float* samples, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += samples[i];
    return sum / numSamples;
}

// A freshly designed filter (at rest) takes nearly the history it would have, had it heard the
// input all along: settled at the mean level of the input held, which stands for the steady part
// of what it heard before (and leaves less to die away than the level of any one sample), then run
// through that input. With no input held it settles at the mean level of the block it joins.
void catchUp(ZIIRFilter& filter, const PairInputHistory& history, const float* block, int numSamples)
{
    if (history.count == 0)
    {
        filter.settle(meanOf(block, numSamples));
        return;
    }

    double sum = 0.0;
    forEachHeldRun(history, [&](const float* samples, int length) { sum += meanOf(samples, length) * length; });
    filter.settle(sum / history.count);

    // The output is not wanted: it goes through a small buffer, piece by piece.
    constexpr int pieceLength = 256;
    float discard[pieceLength];
    forEachHeldRun(history,
                   [&](const float* samples, int length)
                   {
                       for (int done = 0; done < length; done += pieceLength)
                           filter.process(samples + done, discard, std::min(pieceLength, length - done));
                   });
}
} // namespace

namespace detail
{
bool watchedKnobsChanged(WatchedKnobs knobs, const float* sliders, const float* currentSliders)
{
    for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
        if (!(sliders[k] == currentSliders[k])) // a NaN counts as a change
            return true;
    return false;
}

void startFade(ZIIRFilter& idle, CrossfadeState& fade, WatchedKnobs knobs, const float* sliders,
               SharedFadeState& shared, const float* samples, int numSamples)
{
    catchUp(idle, fade.history, samples, numSamples);
    for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
        shared.pendingSliders[k] = sliders[k];
    fade.position = 0;
    fade.fading = true;
}

void runPairBlock(float* samples, int numSamples, FilterPair& pair, CrossfadeState& fade, WatchedKnobs knobs,
                  bool changed, SharedFadeState& shared, CrossfadeScratch scratch)
{
    const int n = numSamples;
    remember(fade.history, samples, n);

    ZIIRFilter& live = *pair[fade.activeIndex];
    const int idleIndex = fade.activeIndex == 0 ? 1 : 0;
    // Unchanged knobs: the live filter alone. A fade whose knob went back pauses here; its new
    // filter goes on hearing the input (its output unused), or it would resume from where the
    // input was when the pause began and ring up from there.
    if (!changed)
    {
        if (fade.fading)
            ippsCopy_32f(samples, scratch.oldPath, n);
        live.processInPlace(samples, n);
        if (fade.fading)
            pair[idleIndex]->processInPlace(scratch.oldPath, n);
        return;
    }

    // Old path filtered in place in its own buffer: an inert live filter then passes the block
    // itself instead of leaving the buffer as it was.
    ippsCopy_32f(samples, scratch.oldPath, n);
    live.processInPlace(scratch.oldPath, n);
    pair[idleIndex]->processInPlace(samples, n);

    const float w0 = static_cast<float>(fade.position) / static_cast<float>(shared.crossfadeLength);
    int count;
    if (fade.position + n < shared.crossfadeLength)
    {
        count = n;
        fade.position += n;
    }
    else
    {
        // The fade ends inside this block: the rest of it takes the new filter alone.
        ippsSet_32f(1.0f, scratch.newWeight, n);
        ippsZero_32f(scratch.oldWeight, n);
        count = shared.crossfadeLength - fade.position;
        fade.position = 0;
        fade.activeIndex = idleIndex;
        for (int k = knobs.first; k < knobs.first + knobs.count; ++k)
            shared.currentSliders[k] = shared.pendingSliders[k];
        fade.fading = false;
    }

    ippsVectorRamp_32f(scratch.newWeight, count, w0, shared.crossfadeStep);
    ippsSubCRev_32f(scratch.newWeight, 1.0f, scratch.oldWeight, count);
    ippsMul_32f_I(scratch.newWeight, samples, n);
    ippsAddProduct_32f(scratch.oldWeight, scratch.oldPath, samples, n);
}
} // namespace detail

void resetFade(CrossfadeState& fade)
{
    fade.activeIndex = 0;
    fade.position = 0;
    fade.fading = false;
    fade.history.next = 0;
    fade.history.count = 0;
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
