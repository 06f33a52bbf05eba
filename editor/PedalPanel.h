// The base of every pedal's editor panel and the hook through which a plug-in supplies its own.
// The main panel places the pedal panel at layout::pedalPanel (EditorLayout.h), as tall as the
// whole window (only its top part is inside); a pedal panel places its content relative to its own
// top edge and lets the board behind it show through.
#pragma once

#include "ZelvoksAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PedalPanel : public juce::Component
{
public:
    // Number of knob controls and of switch controls the panel carries.
    virtual int getNumSliders() = 0;
    virtual int getNumButtons() = 0;

    // Display values of a pedal's modulator (the phaser's rate read-out); `values` holds
    // `numValues` entries. Called by the editor timer every 100 ms on the message thread, only in
    // plug-ins with a modulator. Does nothing by default.
    virtual void setModulatorReadout(const double* /*values*/, int /*numValues*/) {}
};

namespace stompvault
{
// Builds a plug-in's pedal panel on the processor's parameter tree and parameter strings (read
// only during the call). Each plug-in supplies its own, together with its images.
using PedalPanelFactory = std::unique_ptr<PedalPanel> (*)(juce::AudioProcessorValueTreeState& parameters,
                                                          const PedalParameterStrings& parameterStrings);
} // namespace stompvault
