// Processing must not allocate: every buffer comes from the shell and filter redesigns reuse the
// filters' work buffers. Global operator new/delete are replaced in this test program to count.
#include "DspTestSupport.h"
#include "GrindvaleProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Counts every call of the replaced allocating operators from any thread. Relaxed ordering is
// enough because the test only compares two loads made on its own thread.
std::atomic<long> allocations{0};

void* countedAllocation(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so a zero-size request asks for one byte. A successful new then
    // always returns a non-null pointer instead of throwing.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    void* p = nullptr;
    // posix_memalign needs an alignment that is a power of two and a multiple of sizeof(void*), so
    // any smaller requested alignment is raised to sizeof(void*).
    if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
// The nothrow forms are counted too, but on failure they return malloc's null instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return countedAlignedAllocation(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return countedAlignedAllocation(size, alignment); }
// Every delete form frees with std::free, which matches the malloc and posix_memalign used by the
// new forms. None of them touches the counter, so it counts allocations only.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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

    // The baseline is read after preparation and after the input sine is built, so only
    // allocations made inside the processAudio calls count.
    const long before = allocations.load();
    double rate = 48000;
    for (int b = 0; b < 60; ++b)
    {
        // Every kind of change the audio thread sees: fades starting and finishing, a level ramp,
        // the cabinet switch, and a factor change without a new preparation.
        sliders[0] = (b / 20) % 2 ? 0.9f : 0.2f;
        // On every seventh block sliders[3] jumps to 0.1 times (b mod 10): b = 14 gives 0.4 and b
        // = 21 gives 0.1. On other blocks it keeps its value.
        sliders[3] = b % 7 == 0 ? 0.1f * (b % 10) : sliders[3];
        sliders[4] = b % 5 == 0 ? 0.7f : 0.6f;
        buttons[0] = b % 3 == 0;
        // From block 40 on, the rate passed is 96000 while the pedal stays prepared at 48000.
        if (b == 40)
            rate = 96000;
        // Block 30 processes only 17 samples, a short block below the prepared 512.
        pedal.processAudio(x.data(), rate, b == 30 ? 17 : n, true, buttons, sliders, scratch.pointers);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}
