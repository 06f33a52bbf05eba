// The phaser's pedal panel: four horizontal sliders (Speed, Bias, Depth, Ramp) bound to the knob
// parameters 0..3, three momentary footswitches that load the SLOW, MEDIUM and FAST PHASE presets
// or bypass the pedal, and two displays painted from the modulator's read-out: the speed lamp,
// a dot above the Speed slider where the current (ramped) rate stands on the Speed scale, and the
// preset indicator, three lamps above the footswitches. Positions are in main-panel coordinates;
// the panel subtracts its own top edge from every y. Everything runs on the message thread.
#pragma once

#include "EditorArtwork.h"
#include "LinearKnobLook.h"
#include "LyrastelDesigns.h"
#include "LyrastelPedal.h"
#include "PedalPanel.h"

#include <array>
#include <memory>

namespace stompvault
{
// The phaser panel's own images; the plug-in supplies its set. Sizes and frame counts are the
// layout's (EditorLayout.h).
struct LyrastelArtwork
{
    // Frame 0 shows the thumb at the left end of the track, the last frame at the right end.
    EmbeddedImage sliders[lyrastel::numKnobs];
    EmbeddedImage presetSwitches[lyrastel::numPresets]; // SLOW, MEDIUM, FAST
    EmbeddedImage speedLamp;                            // dark, then the dot left to right
    EmbeddedImage presetIndicator;                      // dark; SLOW/MEDIUM/FAST lit; the same dim
};

// Which preset the panel shows and what a footswitch does, from the Speed value and the bypass
// switch: 0 bypassed; 1, 2, 3 the SLOW, MEDIUM or FAST preset's Speed (within 0.001 inclusive, in
// single precision, tested in that order); 4 any other Speed. Bias, Depth and Ramp play no part.
namespace lyrastel
{
constexpr int bypassedState = 0;
constexpr int customSpeedState = numPresets + 1;
constexpr float presetTolerance = 0.001f;

int presetState(float speed, bool bypassed);

// The read-out as the displays use it: a position on the Speed scale in [0, 1], in single
// precision. A value that is not finite counts as 0 and a finite one outside [0, 1] as the nearer
// end, so only a position within the strips reaches a frame conversion.
float displayedReadout(double readout);

// Speed-lamp frame: 0 (dark) while bypassed, else 1 + readout x 0.99999 x positions in single
// precision, truncated (positions 87: read-out 0 -> 1, 0.5 -> 44, 1 -> 87). The read-out goes
// through displayedReadout first.
int speedLampFrame(int state, float readout, int positions);

// Preset-indicator frame: the state for states 0..3; for a custom speed 4, 5 or 6 after the third
// of the Speed scale in which the read-out lies (readout x 0.99999 x 3, truncated; the read-out
// through displayedReadout first).
int presetIndicatorFrame(int state, float readout);
} // namespace lyrastel

// Sets one parameter as a host sees a user do it: a begin, one normalised value clamped to [0, 1]
// and an end gesture. An ID that names no parameter does nothing (no gesture, no value).
void setParameterWithGesture(juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID,
                             float value);
} // namespace stompvault

class LyrastelPanel : public PedalPanel, public LyrastelPedal
{
public:
    // The processor's `parameterStrings` must outlive the panel (the footswitches use its slider
    // IDs), and so must `artwork`.
    LyrastelPanel(juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& parameterStrings,
                  const stompvault::LyrastelArtwork& artwork);
    ~LyrastelPanel() override;

    int getNumSliders() override { return stompvault::lyrastel::numKnobs; }
    int getNumButtons() override { return 0; }

    // Stores values[0] (when numValues >= 1) as the read-out the displays show, and repaints the
    // whole panel in every case.
    void setModulatorReadout(const double* values, int numValues) override;

    // 0..4 from the Speed slider's value and "pbypass" (see lyrastel::presetState).
    int getPresetState();

    // The footswitch of preset i (0 SLOW, 1 MEDIUM, 2 FAST): on the active preset it bypasses the
    // pedal; otherwise it releases a bypass and writes the preset's Speed and 0.5 to Bias, Depth
    // and Ramp, each value in a gesture of its own.
    void selectPreset(int preset);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& parameters;
    std::array<std::unique_ptr<ZToggleButton>, stompvault::lyrastel::numPresets> presetButtons;
    LookAndFeel_LinearKnob linearLook;
    LookandFeel_pushButton pushLook;
    std::array<std::unique_ptr<ZSlider>, stompvault::lyrastel::numKnobs> linearSliders;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, stompvault::lyrastel::numKnobs>
        sliderAttachments;
    // The read-out last passed in, in single precision; 0 until the first editor tick.
    float modulatorReadout = 0.0f;

private:
    const juce::String* const sliderIDs;
    const stompvault::EmbeddedImage speedLamp;
    const stompvault::EmbeddedImage presetIndicator;
};
