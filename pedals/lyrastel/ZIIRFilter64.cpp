// The double-sample filter object: every call is the kit's double IIR, guarded so that an unloaded
// filter touches nothing.
#include "ZIIRFilter64.h"

ZIIRFilter64_IPP::ZIIRFilter64_IPP(int order) : context(std::make_unique<stompvault::IIRFilterContext64>())
{
    context->isBiquad = false;
    context->order = order > 1 ? order : 1;
    context->numBiquads = 0;

    int size = 0;
    if (ippsIIRGetStateSize_64f(context->order, &size) == ippStsNoErr && size > 0)
        context->workBuffer = ippsMalloc_8u(size);
}

ZIIRFilter64_IPP::~ZIIRFilter64_IPP()
{
    // The state lives inside the work buffer.
    ippsFree(context->workBuffer);
    context->workBuffer = nullptr;
}

// The kit refuses taps or a history it cannot run (a0 = 0, anything not finite); the filter is
// then inert until the next successful load.
void ZIIRFilter64_IPP::init(const double* taps, const double* delayLine)
{
    if (context->workBuffer == nullptr || taps == nullptr)
        return;

    const IppStatus status = context->isBiquad
        ? ippsIIRInit_BiQuad_64f(&context->iirState, taps, context->numBiquads, delayLine, context->workBuffer)
        : ippsIIRInit_64f(&context->iirState, taps, context->order, delayLine, context->workBuffer);
    if (status != ippStsNoErr)
        context->iirState = nullptr;
}

void ZIIRFilter64_IPP::setCoefficients(const double* taps)
{
    init(taps, nullptr);
}

void ZIIRFilter64_IPP::process(const double* src, double* dst, int numSamples)
{
    if (numSamples >= 1 && context->iirState != nullptr && src != nullptr && dst != nullptr)
        ippsIIR_64f(src, dst, numSamples, context->iirState);
}

void ZIIRFilter64_IPP::processInPlace(double* samples, int numSamples)
{
    if (numSamples >= 1 && context->iirState != nullptr && samples != nullptr)
        ippsIIR_64f_I(samples, numSamples, context->iirState);
}

void ZIIRFilter64_IPP::process(const float*, float*, int)
{
}

void ZIIRFilter64_IPP::processInPlace(float*, int)
{
}

void ZIIRFilter64_IPP::setDelayLine(const double* delayLine)
{
    if (context->iirState != nullptr && delayLine != nullptr)
        ippsIIRSetDlyLine_64f(context->iirState, delayLine);
}

void ZIIRFilter64_IPP::getDelayLine(double* delayLine)
{
    if (context->iirState != nullptr && delayLine != nullptr)
        ippsIIRGetDlyLine_64f(context->iirState, delayLine);
}

void ZIIRFilter64_IPP::settle(double input)
{
    if (context->iirState != nullptr)
        ippsIIRSetSteadyDlyLine_64f(context->iirState, input);
}
