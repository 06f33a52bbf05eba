/*
 * Implements ZIIRFilter on the kit's IIR with double taps and float samples, and lets several
 * filter series run over several runs of samples in one batched kit call. Each filter allocates
 * its work buffer once in the constructor. Every load places the kit state inside that buffer, and
 * a failed load nulls iirState so that every processing and history call becomes a no-op.
 * FilterSeries::assign caches the loaded filters' states. processFilterRuns turns each run into a
 * kit job and passes them to one batch call, and falls back to filter-by-filter processing for
 * series that hold other filter types or once eight jobs are collected.
 */
#include "ZIIRFilter.h"

ZIIRFilter_IPP::ZIIRFilter_IPP(int orderOrSections, bool biquad) : context(std::make_unique<IIRFilterContext>())
{
    context->isBiquad = biquad;
    // Orders or section counts below 1 are raised to 1, so 0 or -3 builds an order-1 filter or a
    // single biquad.
    const int n = orderOrSections > 1 ? orderOrSections : 1;

    int size = 0;
    IppStatus status;
    if (biquad)
    {
        // A cascade of n sections has order 2n (4 sections give order 8), while the kit's biquad
        // calls take the section count.
        context->order = 2 * n;
        context->numBiquads = n;
        status = ippsIIRGetStateSize64f_BiQuad_32f(n, &size);
    }
    else
    {
        context->order = n;
        context->numBiquads = 0;
        status = ippsIIRGetStateSize64f_32f(n, &size);
    }

    // If sizing fails, workBuffer stays null, init and setCoefficients then never load, and the
    // filter stays inert for its whole life.
    if (status == ippStsNoErr && size > 0)
        context->workBuffer = ippsMalloc_8u(size);
}

ZIIRFilter_IPP::~ZIIRFilter_IPP()
{
    // The state lives inside the work buffer.
    ippsFree(context->workBuffer);
}

// Loads taps with the given history (null: cleared). The kit refuses taps or a history it cannot
// run (a0 = 0, anything not finite); the filter is then inert until the next successful load.
void ZIIRFilter_IPP::load(const double* taps, const double* delayLine)
{
    IppStatus status;
    if (context->isBiquad)
        status =
            ippsIIRInit64f_BiQuad_32f(&context->iirState, taps, context->numBiquads, delayLine, context->workBuffer);
    else
        status = ippsIIRInit64f_32f(&context->iirState, taps, context->order, delayLine, context->workBuffer);

    // Nulling the state is what turns process, settle and the delay-line calls into no-ops. The
    // previously loaded state is not kept after a failed load.
    if (status != ippStsNoErr)
        context->iirState = nullptr;
}

void ZIIRFilter_IPP::init(const double* taps, const double* delayLine)
{
    // init needs both taps and a history, so a null history loads nothing. setCoefficients instead
    // passes null on purpose to clear the history.
    if (context->workBuffer != nullptr && taps != nullptr && delayLine != nullptr)
        load(taps, delayLine);
}

void ZIIRFilter_IPP::setCoefficients(const double* taps)
{
    if (context->workBuffer != nullptr && taps != nullptr)
        load(taps, nullptr);
}

void ZIIRFilter_IPP::process(const double*, double*, int)
{
}

void ZIIRFilter_IPP::processInPlace(double*, int)
{
}

void ZIIRFilter_IPP::process(const float* src, float* dst, int numSamples)
{
    // A count below one does nothing. The kit state keeps the history between calls, so
    // consecutive blocks continue one signal.
    if (numSamples >= 1 && context->iirState != nullptr && src != nullptr && dst != nullptr)
        ippsIIR64f_32f(src, dst, numSamples, context->iirState);
}

void ZIIRFilter_IPP::processInPlace(float* samples, int numSamples)
{
    if (numSamples >= 1 && context->iirState != nullptr && samples != nullptr)
        ippsIIR64f_32f_I(samples, numSamples, context->iirState);
}

void ZIIRFilter_IPP::setDelayLine(const double* delayLine)
{
    if (context->iirState != nullptr && delayLine != nullptr)
        ippsIIRSetDlyLine64f_32f(context->iirState, delayLine);
}

void ZIIRFilter_IPP::getDelayLine(double* delayLine)
{
    if (context->iirState != nullptr && delayLine != nullptr)
        ippsIIRGetDlyLine64f_32f(context->iirState, delayLine);
}

void ZIIRFilter_IPP::settle(double input)
{
    if (context->iirState != nullptr)
        ippsIIRSetSteadyDlyLine64f_32f(context->iirState, input);
}

namespace stompvault
{
void makeIIRFilter(std::unique_ptr<ZIIRFilter>& slot, int orderOrSections, bool biquad)
{
    // Moving the old filter out first means it is destroyed only after its replacement sits in
    // slot, so both exist briefly.
    std::unique_ptr<ZIIRFilter> previous = std::move(slot);
    slot = std::make_unique<ZIIRFilter_IPP>(orderOrSections, biquad);
    previous.reset();
}

void FilterSeries::assign(ZIIRFilter* const* list, int count)
{
    // Counts are reset first so that a reassignment replaces the series instead of appending. With
    // count 0 the series is empty and allKit stays true.
    numFilters = 0;
    numStates = 0;
    allKit = true;
    // Filters beyond maxFilters are dropped silently: from six non-null entries, only the first
    // four are taken.
    for (int i = 0; i < count && numFilters < maxFilters; ++i)
    {
        ZIIRFilter* filter = list[i];
        if (filter == nullptr)
            continue;
        filters[numFilters++] = filter;
        // Any other ZIIRFilter type bars the whole series from the batch. An inert kit filter is
        // kept in filters but adds no state, so the batch skips it just as its processInPlace
        // would.
        const auto* kitFilter = dynamic_cast<const ZIIRFilter_IPP*>(filter);
        if (kitFilter == nullptr)
            allKit = false;
        else if (kitFilter->isLoaded())
            states[numStates++] = kitFilter->getContext().iirState;
    }
}

// The kit jobs for a list of runs: every run of a series whose filters are all the kit's, up to
// maxJobs; every other run goes to runAlone. Empty runs are skipped.
struct FilterRunJobs
{
    static constexpr int maxJobs = 8;

    template <typename RunAlone>
    static int collect(const FilterRun* runs, int numRuns, IppsIIRSeriesJob64f_32f* jobs, RunAlone&& runAlone)
    {
        int numJobs = 0;
        for (int r = 0; r < numRuns; ++r)
        {
            const FilterRun& run = runs[r];
            const FilterSeries& series = *run.series;
            // A run with null samples or fewer than one sample is skipped before it can count
            // toward maxJobs.
            if (run.samples == nullptr || run.numSamples < 1)
                continue;
            // Once eight jobs are collected, later runs are processed immediately on their own,
            // ahead of the batch. This is valid because no two runs share samples or filters.
            if (!series.allKit || numJobs == maxJobs)
            {
                runAlone(run);
                continue;
            }
            // A series made only of inert kit filters has no states and yields no job, so its
            // samples stay unchanged, as filter by filter would leave them.
            if (series.numStates > 0)
                jobs[numJobs++] = {run.samples, run.samples, run.numSamples, series.states, series.numStates};
        }
        return numJobs;
    }

    static void runFilterByFilter(const FilterRun& run)
    {
        const FilterSeries& series = *run.series;
        for (int f = 0; f < series.numFilters; ++f)
            series.filters[f]->processInPlace(run.samples, run.numSamples);
    }
};

void processFilterRuns(const FilterRun* runs, int numRuns)
{
    IppsIIRSeriesJob64f_32f jobs[FilterRunJobs::maxJobs];
    const int numJobs = FilterRunJobs::collect(runs, numRuns, jobs, FilterRunJobs::runFilterByFilter);
    // With no jobs the batch is not called. The jobs run together only after the runs handed to
    // runFilterByFilter inside collect.
    if (numJobs > 0)
        ippsIIRSeriesBatch64f_32f(jobs, numJobs);
}

bool filterRunsRunFused(const FilterRun* runs, int numRuns)
{
    IppsIIRSeriesJob64f_32f jobs[FilterRunJobs::maxJobs];
    bool allTogether = true;
    const int numJobs =
        FilterRunJobs::collect(runs, numRuns, jobs, [&allTogether](const FilterRun&) { allTogether = false; });
    // Nothing runs here: runs that are not kit-only or do not fit only clear allTogether, and the
    // kit decides whether the collected jobs match one of its fused loops.
    return allTogether && stompvault::kit::seriesBatchRunsFused(jobs, numJobs);
}
} // namespace stompvault
