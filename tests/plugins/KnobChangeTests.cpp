// Turning a knob on either distortion pedal: the fade between a filter pair's old and new filter
// adds nothing of its own. In silence the output stays silent; on a plucked-string riff it is,
// within a small bound, the output of the same pedal whose newly designed filters had heard the
// whole input, which is what a fade is meant to be: a linear move from one filter's output to the
// other's. A new filter started from rest fails both (it rings up from the steady level its input
// carries: -40 dBFS in silence, -30 dB on the riff).
#include "GrindvaleProcessor.h"
#include "IronswayProcessor.h"
#include "PedalHarness.h"
#include "TestSignal.h"
#include "ZIIRFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace stompvault;

namespace
{
// A pedal as the plug-in builds it, and the same pedal with pairs whose new filters hear the whole
// input (the reference).
struct Pedal
{
    const char* name;
    std::unique_ptr<DistortionPedal> (*make)();
    std::unique_ptr<DistortionPedal> (*makeWholeInput)();
    bool gainMovesTheBias; // its gain filter passes an input bias with a gain that the knob sets
};

const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};

// How far, relative to the output's peak, a faded pedal may stray on the riff from the reference.
// A new filter hears the last 4096 samples of its input before it is faded in: about 90 ms at 44.1
// and 48 kHz, time enough for its slowest mode (the tone stack's, up to 10 ms) to forget where it
// started (-130 dB measured), but only 43 ms at 96 kHz (-97 dB) and 21 ms at 192 kHz (-77 dB), with
// Bass moved to its ends. From rest it would be -26 to -35 dB.
double riffBound(double rate)
{
    return rate < 90000.0 ? -115.0 : rate < 150000.0 ? -87.0 : -67.0;
}
const int blockSizes[] = {32, 512};
const char* const knobNames[DistortionPedal::numKnobs] = {"Gain", "Bass", "Middle", "Treble", "Level"};

double peakOf(const std::vector<float>& x)
{
    double peak = 0.0;
    for (float v : x)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

double dBFS(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-30));
}

std::string describe(const Pedal& pedal, int knob, double rate, int blockSize)
{
    return std::string(pedal.name) + " " + knobNames[knob] + " at " + std::to_string(static_cast<int>(rate))
        + " Hz, blocks of " + std::to_string(blockSize);
}

// ---- a pair whose new filter has heard the whole input ----------------------------------------------

// The input a filter pair has heard since the test began.
using Heard = std::vector<float>;

// Passes every call on to the pedal's own filter. While it is the pair's live filter it records
// the pair's input. The first time it runs as the idle filter after a redesign, it loads its taps
// again (from rest), hears a long stretch at the level the record starts at and then the whole
// record, and only then the block: it joins the fade with the history of a filter that had run all
// along, whatever the pair did to it before. When it runs as the idle filter again after blocks it
// did not hear (a fade that paused), it hears them first.
class WholeInputFilter : public ZIIRFilter
{
public:
    WholeInputFilter(std::unique_ptr<ZIIRFilter> wrapped, int index, const CrossfadeState& fade, Heard& heard)
            : inner(std::move(wrapped)), pairIndex(index), pairFade(fade), record(heard)
    {
        const auto* kitFilter = dynamic_cast<const ZIIRFilter_IPP*>(inner.get());
        numTaps = 2 * (kitFilter->getContext().order + 1);
    }

    void setCoefficients(const double* taps) override
    {
        loaded.assign(taps, taps + numTaps);
        redesigned = true;
        inner->setCoefficients(taps);
    }
    void processInPlace(float* samples, int n) override
    {
        if (pairFade.activeIndex == pairIndex)
        {
            record.insert(record.end(), samples, samples + n);
        }
        else
        {
            if (redesigned)
                hearEverything(n);
            else
                hearMissed(n);
            heard = record.size();
        }
        redesigned = false;
        inner->processInPlace(samples, n);
    }
    void init(const double* taps, const double* delayLine) override { inner->init(taps, delayLine); }
    void process(const double* src, double* dst, int n) override { inner->process(src, dst, n); }
    void processInPlace(double* samples, int n) override { inner->processInPlace(samples, n); }
    void process(const float* src, float* dst, int n) override { inner->process(src, dst, n); }
    void setDelayLine(const double* delayLine) override { inner->setDelayLine(delayLine); }
    void getDelayLine(double* delayLine) override { inner->getDelayLine(delayLine); }
    void settle(double input) override { inner->settle(input); }

private:
    // Everything before the block of n samples that the live filter has just recorded.
    void hearEverything(int n)
    {
        inner->setCoefficients(loaded.data());
        std::vector<float> past(leadIn, record.front());
        past.insert(past.end(), record.begin(), record.end() - n);
        inner->processInPlace(past.data(), static_cast<int>(past.size()));
    }

    // What the live filter recorded since this filter last ran, before the block of n samples.
    void hearMissed(int n)
    {
        const std::size_t before = record.size() - static_cast<std::size_t>(n);
        if (heard < before)
        {
            std::vector<float> missed(record.begin() + static_cast<std::ptrdiff_t>(heard),
                                      record.begin() + static_cast<std::ptrdiff_t>(before));
            inner->processInPlace(missed.data(), static_cast<int>(missed.size()));
        }
    }

    // Longer than a second at every rate tested: far beyond the time the pairs' filters take to
    // forget where they started.
    static constexpr int leadIn = 200000;

    std::unique_ptr<ZIIRFilter> inner;
    int pairIndex;
    const CrossfadeState& pairFade;
    Heard& record;
    int numTaps = 0;
    std::vector<double> loaded;
    bool redesigned = false;
    std::size_t heard = 0; // samples of the record this filter has heard as the idle filter
};

// The pedal with pairs whose new filters hear the whole input from its preparation on.
template <typename P>
class WholeInputPedal : public P
{
public:
    void prepareAudio(double sampleRate, int blockSize, bool highQuality, const bool* buttons, const float* sliders,
                      float** scratch) override
    {
        P::prepareAudio(sampleRate, blockSize, highQuality, buttons, sliders, scratch);
        for (std::size_t i = 0; i < 2; ++i)
        {
            const int index = static_cast<int>(i);
            this->gainFilters[i] = std::make_unique<WholeInputFilter>(std::move(this->gainFilters[i]), index,
                                                                      this->getGainFade(), gainHeard);
            this->toneFilters[i] = std::make_unique<WholeInputFilter>(std::move(this->toneFilters[i]), index,
                                                                      this->getToneFade(), toneHeard);
        }
    }

private:
    Heard gainHeard, toneHeard;
};

template <typename P>
std::unique_ptr<DistortionPedal> make()
{
    return std::make_unique<P>();
}

const Pedal grindvale{"Grindvale", make<GrindvaleProcessor>, make<WholeInputPedal<GrindvaleProcessor>>, true};
const Pedal ironsway{"Ironsway", make<IronswayProcessor>, make<WholeInputPedal<IronswayProcessor>>, false};

// How the knob moves every 100 ms: as automation writes it, or out and back to where it was while
// a fade (about 170 ms) runs, which pauses the fade until the knob moves out again.
struct KnobMoves
{
    const char* name;
    std::vector<float> values;
};
const KnobMoves knobMoves[] = {
    {"automation", {0.9f, 0.2f, 0.65f, 0.35f, 1.0f, 0.05f, 0.5f}},
    {"out and back", {0.9f, 0.5f}}, // 0.5: where the knob starts
};

// The riff's first two notes after a tenth of a second of silence, with the knob moved every
// 100 ms, so that fades start, pause and resume on the attack, the ring and the decay of a note.
std::vector<float> playRiff(DistortionPedal& pedal, double rate, int blockSize, int knob, const KnobMoves& moves)
{
    PedalHarness harness(pedal, rate, blockSize);
    harness.prepare();

    std::vector<float> signal(static_cast<std::size_t>(rate * 0.1), 0.0f);
    const std::vector<float> riff = pluckedRiff(rate);
    signal.insert(signal.end(), riff.begin(), riff.begin() + static_cast<std::ptrdiff_t>(rate * 1.2));

    const std::size_t step = static_cast<std::size_t>(rate * 0.1);
    for (std::size_t start = 0; start < signal.size();)
    {
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(blockSize), signal.size() - start);
        harness.knobs[knob] = moves.values[(start / step) % moves.values.size()];
        harness.process(signal.data() + start, static_cast<int>(length));
        start += length;
    }
    return signal;
}
} // namespace

class KnobChange : public ::testing::TestWithParam<const Pedal*>
{
};

TEST_P(KnobChange, SilenceStaysSilent)
{
    const Pedal& p = *GetParam();
    for (int knob = 0; knob < DistortionPedal::numKnobs; ++knob)
        for (double rate : rates)
            for (int blockSize : blockSizes)
            {
                const std::unique_ptr<DistortionPedal> pedal = p.make();
                PedalHarness harness(*pedal, rate, blockSize);
                harness.prepare();
                harness.knobs[knob] = 0.9f;
                std::vector<float> out(
                    static_cast<std::size_t>(pedal->getCrossfadeLength() + static_cast<int>(rate * 0.05)), 0.0f);
                harness.run(out);

                // Grindvale's gain filter passes the input bias (0.0174) with a gain that the knob
                // sets: its fade moves the first clipper's operating point linearly, as a fade
                // between two filters at rest must, and the network after the clipper passes the
                // start of that ramp at about -76 dBFS.
                const double bound = p.gainMovesTheBias && knob == DistortionPedal::gainKnob ? -70.0 : -100.0;
                EXPECT_LT(dBFS(peakOf(out)), bound) << describe(p, knob, rate, blockSize);
            }
}

TEST_P(KnobChange, FadeOnARiffAddsNoTransient)
{
    const Pedal& p = *GetParam();
    for (int knob : {DistortionPedal::gainKnob, DistortionPedal::bassKnob, DistortionPedal::middleKnob,
                     DistortionPedal::trebleKnob})
        for (double rate : rates)
            for (int blockSize : blockSizes)
                for (const KnobMoves& moves : knobMoves)
                {
                    const std::unique_ptr<DistortionPedal> pedal = p.make();
                    const std::unique_ptr<DistortionPedal> reference = p.makeWholeInput();
                    const std::vector<float> out = playRiff(*pedal, rate, blockSize, knob, moves);
                    const std::vector<float> expected = playRiff(*reference, rate, blockSize, knob, moves);

                    double worst = 0.0;
                    for (std::size_t i = 0; i < out.size(); ++i)
                        worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - expected[i]));
                    EXPECT_LT(dBFS(worst / peakOf(expected)), riffBound(rate))
                        << describe(p, knob, rate, blockSize) << ", knob moved " << moves.name;
                }
}

INSTANTIATE_TEST_SUITE_P(Pedals, KnobChange, ::testing::Values(&grindvale, &ironsway),
                         [](const auto& testInfo) { return std::string(testInfo.param->name); });
