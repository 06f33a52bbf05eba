// Every circuit filter of the pedal models is one of these: double taps (not normalised, any
// non-zero a0), history cleared on every coefficient load, inert (samples left alone) whenever
// set-up or loading failed. Held through std::unique_ptr<ZIIRFilter>.
#pragma once

#include "ZKit.h"

#include <memory>

class ZIIRFilter
{
public:
    virtual ~ZIIRFilter() = default;
    virtual void init(const double* taps, const double* delayLine) = 0;
    virtual void setCoefficients(const double* taps) = 0;
    virtual void process(const double* src, double* dst, int numSamples) = 0;
    virtual void processInPlace(double* samples, int numSamples) = 0;
    virtual void process(const float* src, float* dst, int numSamples) = 0;
    virtual void processInPlace(float* samples, int numSamples) = 0;
    virtual void setDelayLine(const double* delayLine) = 0;
    virtual void getDelayLine(double* delayLine) = 0;
    // Sets the history to the steady state that a constant input leaves, as if the filter had
    // always heard `input`: fed that input it goes on without a start-up transient. A filter that
    // is not loaded, a non-finite input or a filter with a pole at z = 1 (no steady state) leaves
    // the history as it was.
    virtual void settle(double input) = 0;
};

namespace stompvault
{
// A filter's geometry, its work buffer and the kit state inside it (null while inert); State is the
// kit's state for the filter's sample type.
template <typename State>
struct IIRFilterContextFor
{
    int order = 0;
    bool isBiquad = false;
    int numBiquads = 0;
    Ipp8u* workBuffer = nullptr;
    State* iirState = nullptr;
};
} // namespace stompvault
using IIRFilterContext = stompvault::IIRFilterContextFor<IppsIIRState64f_32f>;

// Float samples through the kit's IIR with double taps: one direct-form filter of order N, or a
// cascade of N biquad sections.
class ZIIRFilter_IPP : public ZIIRFilter
{
public:
    ZIIRFilter_IPP(int orderOrSections, bool biquad);
    ~ZIIRFilter_IPP() override;

    void init(const double* taps, const double* delayLine) override;
    void setCoefficients(const double* taps) override;
    void process(const double* src, double* dst, int numSamples) override;
    void processInPlace(double* samples, int numSamples) override;
    void process(const float* src, float* dst, int numSamples) override;
    void processInPlace(float* samples, int numSamples) override;
    void setDelayLine(const double* delayLine) override;
    void getDelayLine(double* delayLine) override;
    void settle(double input) override;

    // The geometry the filter was built with and its kit state (null while inert): read by the
    // filter series that run several filters in one pass, and by tests.
    const IIRFilterContext& getContext() const { return *context; }
    bool isLoaded() const { return context->iirState != nullptr; }

private:
    void load(const double* taps, const double* delayLine);

    std::unique_ptr<IIRFilterContext> context;
};

namespace stompvault
{
// Builds a new float filter into slot, then destroys the one slot held before.
void makeIIRFilter(std::unique_ptr<ZIIRFilter>& slot, int orderOrSections, bool biquad);

// ---- several filters in one pass ------------------------------------------------------------------

struct FilterRun;

// Filters in series (each one's output the next one's input), looked up once for any number of runs
// over blocks of samples. Filters that are not loaded pass their samples and are left out.
class FilterSeries
{
public:
    static constexpr int maxFilters = 4;

    // Takes the filters in signal order (at most maxFilters; null entries are skipped).
    void assign(ZIIRFilter* const* filters, int count);

private:
    friend struct FilterRunJobs; // turns runs into the kit's jobs (ZIIRFilter.cpp)

    ZIIRFilter* filters[maxFilters] = {};
    IppsIIRState64f_32f* states[maxFilters] = {};
    int numFilters = 0;
    int numStates = 0;
    bool allKit = true; // every filter is a ZIIRFilter_IPP: the kit runs them
};

// One series over one run of samples, in place.
struct FilterRun
{
    const FilterSeries* series;
    float* samples;
    int numSamples;
};

// The results of processInPlace filter by filter, run by run, with the kit's filters of all runs in
// one pass. No two runs may share a filter or a sample.
void processFilterRuns(const FilterRun* runs, int numRuns);

// True when processFilterRuns would run all these runs in one of the kit's fused loops (its fast
// path); false when any filter would run on its own. Runs nothing. For tests and diagnostics.
bool filterRunsRunFused(const FilterRun* runs, int numRuns);
} // namespace stompvault
