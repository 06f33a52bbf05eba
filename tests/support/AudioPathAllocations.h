// Counts the allocations of a prepared processor's audio path over 40 stereo blocks of 512 samples
// of a sine, with parameter changes between blocks as a host's automation brings them. The
// program must compile AllocationCounter.cpp.
#pragma once

#include "AllocationCounter.h"
#include "ShellTestSupport.h"

#include <cmath>
#include <functional>

namespace stompvault
{
// automate(block) makes the changes that arrive before that block.
inline long audioPathAllocations(ZelvoksAudioProcessor& processor, const std::function<void(int)>& automate)
{
    auto buffer = constantBuffer(2, 512, 0.0f);
    long allocations = 0;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, 0.4f * std::sin(0.05f * (float) (block * 512 + i)));
        automate(block);

        const long before = allocationCount();
        process(processor, buffer);
        allocations += allocationCount() - before;
    }
    return allocations;
}
} // namespace stompvault
