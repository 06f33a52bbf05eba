// The editor and its periodic refresh.
#include "ZelvoksAudioProcessorEditor.h"

#include "EditorLayout.h"

#include <algorithm>

namespace
{
// A peak of 1.0 (full scale) lights this many segments.
constexpr float meterSegmentsPerFullScale = 22.0f;
} // namespace

namespace stompvault
{
int meterSegmentCount(float peak)
{
    // NaN fails the comparison and counts as silence.
    if (!(peak > 0.0f))
        return 0;
    // For example, a peak of 0.5 gives 11 segments, and a peak of 1.2 gives 26.4, which is clamped
    // to the 24-segment maximum.
    const float scaled = std::min(peak * meterSegmentsPerFullScale, static_cast<float>(layout::meterSegments));
    return static_cast<int>(scaled);
}
} // namespace stompvault

ZelvoksAudioProcessorEditor::ZelvoksAudioProcessorEditor(ZelvoksAudioProcessor& processorToEdit,
                                                         const stompvault::EditorConfiguration& configuration)
        : juce::AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit),
          parameters(processorToEdit.parameters), parameterStrings(processorToEdit.parameterStrings)
{
    // The main panel exists before the timer starts and before setSize, so the first tick and
    // resized both find it.
    mainPanel = std::make_unique<MainPanel>(
        parameters, parameterStrings,
        stompvault::MainPanelSettings{configuration.artwork, audioProcessor.getConfiguration().productTitle,
                                      configuration.createPedalPanel});
    addAndMakeVisible(*mainPanel);
    startTimer(stompvault::editorTimerIntervalMs);
    // setSize calls resized, which places the main panel over the whole window.
    setSize(stompvault::layout::windowWidth, stompvault::layout::windowHeight);
}

ZelvoksAudioProcessorEditor::~ZelvoksAudioProcessorEditor()
{
    // No tick may run against a half-destroyed main panel.
    stopTimer();
    mainPanel.reset();
}

void ZelvoksAudioProcessorEditor::resized()
{
    mainPanel->setBounds(getLocalBounds());
}

void ZelvoksAudioProcessorEditor::timerCallback()
{
    // Exchanging with 0 takes the largest peak since the previous tick and restarts the
    // measurement. A peak written just after the exchange shows on the next tick.
    const float inputL = audioProcessor.inputPeak[0].exchange(0.0f);
    const float inputR = audioProcessor.inputPeak[1].exchange(0.0f);
    const float outputL = audioProcessor.outputPeak[0].exchange(0.0f);
    const float outputR = audioProcessor.outputPeak[1].exchange(0.0f);

    // Index 0 is the left channel and index 1 the right.
    mainPanel->inputPanel->meterSegments[0] = stompvault::meterSegmentCount(inputL);
    mainPanel->outputPanel->meterSegments[0] = stompvault::meterSegmentCount(outputL);
    mainPanel->inputPanel->meterSegments[1] = stompvault::meterSegmentCount(inputR);
    mainPanel->outputPanel->meterSegments[1] = stompvault::meterSegmentCount(outputR);
    // Only the two level panels are repainted on each tick.
    mainPanel->inputPanel->repaint();
    mainPanel->outputPanel->repaint();

    const double sampleRate = audioProcessor.getPreparedSampleRate();
    // A NaN rate compares unequal and counts as a change.
    if (!(sampleRate == mainPanel->lastSampleRate))
    {
        mainPanel->lastSampleRate = sampleRate;
        mainPanel->infoPanel->updatePlatformText();
    }

    // Both the modulator and the pedal panel may be null; the read-out is passed only when both
    // exist. It is a single value.
    if (auto* modulator = audioProcessor.getModulator(); modulator != nullptr && mainPanel->pedalPanel != nullptr)
    {
        double readout = 0.0;
        modulator->getModulatorReadout(&readout, 1);
        mainPanel->pedalPanel->setModulatorReadout(&readout, 1);
    }
}
