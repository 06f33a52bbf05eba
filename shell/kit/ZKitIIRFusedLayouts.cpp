// Signal kit: the table of the filter layouts that have a fused loop, and the batch operations that
// look jobs up in it. A layout missing here still gives the right result, filter by filter, but
// loses the overlap of its recursions: each new network layout of a pedal core needs its loop
// (ZKitIIRFused.cpp) and an entry here.

#include "ZKitIIRCore.h"
#include "ZKitIIRFused.h"

#include <algorithm>

namespace stompvault::kit
{
namespace
{
// The most jobs one fused loop takes; further jobs run on their own.
constexpr int maxFusedJobs = 4;

// The layouts a job can have in a fused loop; Other runs filter by filter.
enum JobLayout : int
{
    Other = 0,
    Cascade4,       // one cascade of four sections
    Direct1Direct5, // direct forms of order 1 and 5 in series
    Direct2Direct1, // direct forms of order 2 and 1 in series
    Direct4,        // one direct form of order 4
    LayoutCount
};

JobLayout layoutOf(IppsIIRState64f_32f* const* cores, int count)
{
    const auto is = [&](int f, Layout layout, int order)
    { return cores[f]->layout == layout && cores[f]->order == order; };
    if (count == 1 && is(0, Layout::Biquad, 4))
        return Cascade4;
    if (count == 1 && is(0, Layout::Direct, 4))
        return Direct4;
    if (count == 2 && is(0, Layout::Direct, 1) && is(1, Layout::Direct, 5))
        return Direct1Direct5;
    if (count == 2 && is(0, Layout::Direct, 2) && is(1, Layout::Direct, 1))
        return Direct2Direct1;
    return Other;
}

struct FusedEntry
{
    int counts[LayoutCount]; // how many jobs of each layout (Other unused)
    FusedLoop loop;
};

constexpr FusedEntry fusedLayouts[] = {
    {{0, 1, 0, 0, 0}, fusedC4},       {{0, 0, 1, 0, 0}, fusedD1D5},     {{0, 0, 0, 1, 0}, fusedD2D1},
    {{0, 0, 0, 0, 1}, fusedD4},       {{0, 1, 1, 0, 0}, fusedC4D1D5},   {{0, 2, 0, 0, 0}, fusedC4C4},
    {{0, 2, 1, 0, 0}, fusedC4C4D1D5}, {{0, 1, 0, 1, 0}, fusedC4D2D1},   {{0, 1, 0, 0, 1}, fusedC4D4},
    {{0, 0, 0, 1, 1}, fusedD2D1D4},   {{0, 1, 0, 1, 1}, fusedC4D2D1D4}, {{0, 2, 0, 1, 1}, fusedC4C4D2D1D4},
};

// The fused loop for a mix of layouts (how many jobs of each); null when there is none.
FusedLoop fusedLoopFor(const int* counts)
{
    for (const FusedEntry& entry : fusedLayouts)
        if (std::equal(counts + 1, counts + LayoutCount, entry.counts + 1))
            return entry.loop;
    return nullptr;
}

void runSeriesFilterByFilter(const JobInput& job)
{
    runFilter(job.src, job.dst, job.n, *job.cores[0]);
    for (int f = 1; f < job.numCores; ++f)
        runFilter<float>(job.dst, job.dst, job.n, *job.cores[f]);
}

// Runs independent jobs (validated by the caller), fused where their layouts allow.
void runJobs(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    // Jobs beyond what one fused loop takes, and jobs of other layouts, run on their own.
    JobInput fused[maxFusedJobs];
    JobLayout layout[maxFusedJobs];
    int fusable = 0;
    int counts[LayoutCount] = {};
    for (int j = 0; j < numJobs; ++j)
    {
        const IppsIIRSeriesJob64f_32f& job = jobs[j];
        const JobInput in{job.src, job.dst, job.len, job.states, job.numStates};
        const JobLayout l = layoutOf(job.states, job.numStates);
        if (l == Other || fusable == maxFusedJobs)
        {
            runSeriesFilterByFilter(in);
            continue;
        }
        fused[fusable] = in;
        layout[fusable] = l;
        ++counts[l];
        ++fusable;
    }
    if (fusable == 0)
        return;

    if (const FusedLoop loop = fusedLoopFor(counts))
    {
        // The loop takes its jobs grouped by layout, in layout order.
        JobInput ordered[maxFusedJobs];
        int next = 0;
        for (int l = 1; l < LayoutCount; ++l)
            for (int j = 0; j < fusable; ++j)
                if (layout[j] == l)
                    ordered[next++] = fused[j];
        loop(ordered);
        return;
    }

    // No fused loop for this mix: each job on its own (fused within itself where it can be).
    for (int j = 0; j < fusable; ++j)
    {
        const int single[LayoutCount] = {0, layout[j] == Cascade4, layout[j] == Direct1Direct5,
                                         layout[j] == Direct2Direct1, layout[j] == Direct4};
        const FusedLoop loop = fusedLoopFor(single);
        if (loop != nullptr)
            loop(&fused[j]);
        else
            runSeriesFilterByFilter(fused[j]);
    }
}

// Checks a batch as ippsIIRSeriesBatch64f_32f does: status ippStsNoErr when it may run.
IppStatus checkBatch(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    if (jobs == nullptr)
        return ippStsNullPtrErr;
    if (numJobs <= 0)
        return ippStsSizeErr;
    for (int j = 0; j < numJobs; ++j)
    {
        const IppsIIRSeriesJob64f_32f& job = jobs[j];
        if (job.src == nullptr || job.dst == nullptr || job.states == nullptr)
            return ippStsNullPtrErr;
        if (job.len <= 0 || job.numStates <= 0)
            return ippStsSizeErr;
        for (int f = 0; f < job.numStates; ++f)
            if (job.states[f] == nullptr)
                return ippStsNullPtrErr;
    }
    return ippStsNoErr;
}
} // namespace

bool seriesBatchRunsFused(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    if (checkBatch(jobs, numJobs) != ippStsNoErr || numJobs > maxFusedJobs)
        return false;
    int counts[LayoutCount] = {};
    for (int j = 0; j < numJobs; ++j)
    {
        const JobLayout l = layoutOf(jobs[j].states, jobs[j].numStates);
        if (l == Other)
            return false;
        ++counts[l];
    }
    return fusedLoopFor(counts) != nullptr;
}
} // namespace stompvault::kit

using namespace stompvault::kit;

IppStatus ippsIIRSeries64f_32f(const Ipp32f* src, Ipp32f* dst, int n, IppsIIRState64f_32f* const* states, int numStates)
{
    const IppsIIRSeriesJob64f_32f job{src, dst, n, states, numStates};
    return ippsIIRSeriesBatch64f_32f(&job, 1);
}

IppStatus ippsIIRSeriesBatch64f_32f(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    // Everything is checked before anything runs: a refused batch changes nothing.
    const IppStatus status = checkBatch(jobs, numJobs);
    if (status != ippStsNoErr)
        return status;
    runJobs(jobs, numJobs);
    return ippStsNoErr;
}
