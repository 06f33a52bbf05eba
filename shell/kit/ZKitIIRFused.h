// Private to the kit: the fused multi-filter loops (ZKitIIRFused.cpp), as the table of fused
// layouts (ZKitIIRFusedLayouts.cpp) picks and calls them.
#pragma once

#include "ZKit.h"

namespace stompvault::kit
{
// One signal through a series of filters: n samples from src to dst (src may be dst), through
// cores[0 .. numCores - 1] in signal order.
struct JobInput
{
    const float* src;
    float* dst;
    int n;
    IppsIIRState64f_32f* const* cores;
    int numCores;
};

// A fused loop runs its jobs in one pass, with the results of running them filter by filter. Each
// takes its jobs in the order of the layouts in its name: C4 a cascade of four sections, D1D5
// direct forms of order 1 and 5 in series, D2D1 direct forms of order 2 and 1 in series, D4 one
// direct form of order 4. The caller has checked every job's layout.
using FusedLoop = void (*)(const JobInput*);

void fusedC4(const JobInput* jobs);
void fusedD1D5(const JobInput* jobs);
void fusedD2D1(const JobInput* jobs);
void fusedD4(const JobInput* jobs);
void fusedC4C4(const JobInput* jobs);
void fusedC4D1D5(const JobInput* jobs);
void fusedC4C4D1D5(const JobInput* jobs);
void fusedC4D2D1(const JobInput* jobs);
void fusedC4D4(const JobInput* jobs);
void fusedD2D1D4(const JobInput* jobs);
void fusedC4D2D1D4(const JobInput* jobs);
void fusedC4C4D2D1D4(const JobInput* jobs);
} // namespace stompvault::kit
