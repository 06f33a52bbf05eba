// JUCE's message machinery (timers, the image cache, plug-in hosting) for a whole test program.
#pragma once

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace stompvault
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace stompvault
