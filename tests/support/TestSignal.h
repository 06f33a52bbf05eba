// Guitar-like test material: a plucked string (Karplus-Strong) with a fixed noise seed, so every run
// renders the same samples, and a riff of such notes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace stompvault
{
inline std::vector<float> pluckedString(double sampleRate, int numSamples, float amplitude, double frequency = 110.0)
{
    const int period = (int) std::lround(sampleRate / frequency);
    std::vector<float> line((size_t) period);
    uint32_t seed = 12345;
    for (auto& x : line)
    {
        seed = seed * 1664525u + 1013904223u;
        x = amplitude * ((float) (seed >> 8) / (float) (1u << 24) * 2.0f - 1.0f);
    }
    std::vector<float> out((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const size_t k = (size_t) (i % period);
        const size_t next = (k + 1) % (size_t) period;
        out[(size_t) i] = line[k];
        line[k] = 0.498f * (line[k] + line[next]);
    }
    return out;
}

// A short riff of five plucked notes (E2, A2, D3, G3, A2), each 0.6 s long at the given amplitude.
inline std::vector<float> pluckedRiff(double sampleRate, float amplitude = 0.5f)
{
    std::vector<float> out;
    for (double frequency : {82.41, 110.0, 146.83, 196.0, 110.0})
    {
        const auto note = pluckedString(sampleRate, (int) (sampleRate * 0.6), amplitude, frequency);
        out.insert(out.end(), note.begin(), note.end());
    }
    return out;
}
} // namespace stompvault
