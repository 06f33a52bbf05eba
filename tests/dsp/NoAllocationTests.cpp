// Processing must not allocate: every buffer comes from the shell and filter redesigns reuse the
// filters' work buffers.
#include "AllocationCounter.h"
#include "DspTestSupport.h"
#include "GrindvaleProcessor.h"
#include "PedalHarness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stompvault;

TEST(GrindvaleProcessor, ProcessingAllocatesNothing)
{
    using namespace dsptest;
    const int n = 512;
    PedalScratch scratch(n);
    float sliders[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    bool buttons[1] = {false};
    GrindvaleProcessor pedal;
    pedal.prepareAudio(48000, n, true, buttons, sliders, scratch.pointers);
    std::vector<float> x = sine(n, 330.0, 48000, 0.5);

    const long before = allocationCount();
    double rate = 48000;
    for (int b = 0; b < 60; ++b)
    {
        // Every kind of change the audio thread sees: fades starting and finishing, a level ramp,
        // the cabinet switch, and a factor change without a new preparation.
        sliders[0] = (b / 20) % 2 ? 0.9f : 0.2f;
        sliders[3] = b % 7 == 0 ? 0.1f * (b % 10) : sliders[3];
        sliders[4] = b % 5 == 0 ? 0.7f : 0.6f;
        buttons[0] = b % 3 == 0;
        if (b == 40)
            rate = 96000;
        pedal.processAudio(x.data(), rate, b == 30 ? 17 : n, true, buttons, sliders, scratch.pointers);
    }
    EXPECT_EQ(allocationCount() - before, 0);
}
