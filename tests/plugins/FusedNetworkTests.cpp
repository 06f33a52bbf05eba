// Every filter network of both distortion pedals runs in one of the kit's fused loops: alone and
// beside its neighbours, in every window of the clipping core's pipeline (a step runs the series
// of consecutive stages together). A layout that fell back to filter-by-filter processing would
// sound the same, only slower, so nothing else would notice.
#include "GrindvaleProcessor.h"
#include "IronswayProcessor.h"
#include "PedalHarness.h"
#include "ZIIRFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace stompvault;

namespace
{
struct Case
{
    const char* pedal;
    std::unique_ptr<DistortionPedal> (*make)();
    double sampleRate;
};

const Case cases[] = {
    {"Grindvale", [] { return std::unique_ptr<DistortionPedal>(new GrindvaleProcessor()); }, 44100.0},
    {"Grindvale", [] { return std::unique_ptr<DistortionPedal>(new GrindvaleProcessor()); }, 192000.0},
    {"Ironsway", [] { return std::unique_ptr<DistortionPedal>(new IronswayProcessor()); }, 48000.0},
    {"Ironsway", [] { return std::unique_ptr<DistortionPedal>(new IronswayProcessor()); }, 176400.0},
};
} // namespace

TEST(FusedNetworks, EveryWindowOfTheClippingCoreRunsFused)
{
    for (const Case& c : cases)
    {
        const std::unique_ptr<DistortionPedal> pedal = c.make();
        PedalHarness harness(*pedal, c.sampleRate, 64);
        harness.prepare(); // the warm-up runs blocks, which look the series up

        const int count = pedal->getCoreSeriesCount();
        ASSERT_GE(count, 3) << c.pedal; // up-sampler, at least one network, down-sampler
        std::vector<std::vector<float>> samples(static_cast<std::size_t>(count), std::vector<float>(32, 0.0f));
        for (int first = 0; first < count; ++first)
            for (int last = first; last < count; ++last)
            {
                std::vector<FilterRun> runs;
                for (int k = first; k <= last; ++k)
                    runs.push_back({&pedal->getCoreSeries(k), samples[static_cast<std::size_t>(k)].data(), 32});
                EXPECT_TRUE(filterRunsRunFused(runs.data(), static_cast<int>(runs.size())))
                    << c.pedal << " at " << c.sampleRate << " Hz: series " << first << " to " << last;
            }
    }
}

TEST(FusedNetworks, ALayoutWithoutAFusedLoopIsReported)
{
    // A third-order direct form has no fused loop: the check must be able to say no.
    std::unique_ptr<ZIIRFilter> filter;
    makeIIRFilter(filter, 3, false);
    const double taps[8] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
    filter->setCoefficients(taps);
    ZIIRFilter* list[1] = {filter.get()};
    FilterSeries series;
    series.assign(list, 1);
    std::vector<float> samples(32, 0.0f);
    const FilterRun run{&series, samples.data(), 32};
    EXPECT_FALSE(filterRunsRunFused(&run, 1));
}
