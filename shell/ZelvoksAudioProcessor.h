// The audio processor every plug-in of the family is built on: parameters and their cached
// copies for the audio thread, one pedal object per channel, per-block level ramps, bypass, peak
// meters and the saved state.
#pragma once

#include "PedalProcessor.h"
#include "ZelvoksConfiguration.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// Parameter IDs and display names of the pedal's knobs and switch.
struct PedalParameterStrings
{
    juce::String sliderIDs[stompvault::maxSliderEntries];
    juce::String buttonIDs[stompvault::maxButtonEntries];
    juce::String sliderNames[stompvault::maxSliderEntries];
    juce::String buttonNames[stompvault::maxButtonEntries];
    int numSliderEntries = 0;
};

extern const juce::String inputLevelParameterID;  // "inlevel"
extern const juce::String outputLevelParameterID; // "outlevel"
extern const juce::String bypassParameterID;      // "pbypass"
extern const juce::String sliderParameterPrefix;  // "pslider"
extern const juce::String buttonParameterPrefix;  // "pbutton"
extern const juce::String inputLevelParameterName;
extern const juce::String outputLevelParameterName;
extern const juce::String bypassParameterName;
extern const juce::Identifier parametersTag;    // "Parameters"
extern const juce::Identifier stateTag;         // "ZelvoksState"
extern const juce::Identifier formatAttribute;  // "format"
extern const juce::Identifier versionAttribute; // "version"
extern const juce::String pluginVersion;        // "1.3.1"

// The wrapper type of the most recently built processor; the info panel names the plug-in format
// from it. Written by every constructor, possibly from several threads.
extern std::atomic<int> currentWrapperType;

// Level factors: the defaults 0.5 and 0.5 multiply to unity gain.
constexpr float inputLevelFactor = 1.5f;
constexpr float outputLevelFactor = 8.0f / 3.0f;

class ZelvoksAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ZelvoksAudioProcessor(const stompvault::PluginConfiguration& configuration);
    ~ZelvoksAudioProcessor() override;

    const juce::String getName() const override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Re-reads every cached value from the parameter tree.
    void syncFromParameters();

    // A copy of a "Parameters" tree that holds only this plug-in's own parameters, each at most once
    // (the last entry counts, as when loading), each with a finite value in its range: unknown and
    // malformed entries are dropped, a value that is not a plain finite number becomes the
    // parameter's default, others are held in range (a switch at 0 or 1). Entries that are already
    // sound and plainly written keep their stored text, so a tree the plug-in wrote comes back
    // unchanged.
    juce::ValueTree soundParameterTree(const juce::ValueTree& tree) const;

    // The value of the decimal digits at the end of an ID; 0 when it ends in no digit.
    static int trailingIndex(const juce::String& parameterID);

    const stompvault::PluginConfiguration& getConfiguration() const { return configuration; }

    // The sample rate of the last prepare call (0 before the first). The editor's timer reads it on
    // the message thread while a host may prepare the processor again on a thread of its own, so it
    // is kept apart from the framework's own sample rate, which is a plain field.
    double getPreparedSampleRate() const { return preparedSampleRate.load(std::memory_order_relaxed); }
    PedalProcessor* getModulator() const { return modulator.get(); }

    // Peaks after the input and output level stages, per channel. The audio thread raises them;
    // the editor takes each with an exchange against 0.
    std::array<std::atomic<float>, 2> inputPeak{};
    std::array<std::atomic<float>, 2> outputPeak{};

private:
    // Buffers for blocks of numSamples; false (the buffers as they were) when they cannot be had.
    bool allocateBuffers(int numSamples);
    void freeBuffers();
    void applyLevel(juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float current, float target,
                    float factor, float* rampBuffer, std::array<std::atomic<float>, 2>& peaks);
    float sanitisedValue(const juce::String& parameterID, float value) const;
    int getNumPedalSliders() const;
    int getNumPedalButtons() const;
    void registerListeners(bool add);

    const stompvault::PluginConfiguration& configuration;

    float* scratchBuffers[stompvault::maxScratchBuffers] = {};

public:
    juce::AudioProcessorValueTreeState parameters;
    PedalParameterStrings parameterStrings;

private:
    float* gainRamp = nullptr;
    // The block size the buffers were made for (0: none); used by the prepare, release and process
    // calls, which the host never overlaps.
    int allocatedBlockSize = 0;
    // An allocation failed since the last prepare or release: blocks do not try again.
    bool allocationRefused = false;
    std::vector<std::unique_ptr<PedalProcessor>> pedals;
    std::unique_ptr<PedalProcessor> modulator;

    const bool highQuality = true;
    // Set by a prepare call with a usable sample rate; until then the pedals have designed no
    // filters and are not run.
    std::atomic<bool> pedalsPrepared{false};
    std::atomic<double> preparedSampleRate{0.0};

    std::atomic<bool> bypassed{false};
    std::atomic<float> inputGainTarget{0.5f};
    std::atomic<float> inputGainCurrent{0.5f};
    std::atomic<float> outputGainTarget{0.5f};
    std::atomic<float> outputGainCurrent{0.5f};
    std::array<std::atomic<float>, stompvault::maxSliderEntries> sliderValues{};
    std::array<std::atomic<bool>, stompvault::maxButtonEntries> buttonValues{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZelvoksAudioProcessor)
};
