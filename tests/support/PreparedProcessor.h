// A plug-in's processor set up as a host sets it up before it plays: knob values, the switch, the
// sample rate and block size announced, prepared. For the programs that play the plug-ins as their
// entry points build them (the processor benchmark, the renders).
#pragma once

#include "ZelvoksAudioProcessor.h"

#include <memory>
#include <vector>

namespace stompvault
{
// Sets knob `index` (the parameter "pslider" and the index) to a value in 0..1, as a host does.
inline void setKnob(ZelvoksAudioProcessor& processor, int index, float value)
{
    processor.parameters.getParameter(sliderParameterPrefix + juce::String(index))->setValueNotifyingHost(value);
}

// The processor with knobs[k] on knob k from 0 on (the others at their defaults) and, when cabSim
// is given, the switch "pbutton0" set to it; prepared for sampleRate and blockSize.
inline std::unique_ptr<ZelvoksAudioProcessor> makePreparedProcessor(const PluginConfiguration& configuration,
                                                                    const std::vector<float>& knobs, double sampleRate,
                                                                    int blockSize, const bool* cabSim = nullptr)
{
    auto processor = std::make_unique<ZelvoksAudioProcessor>(configuration);
    for (size_t k = 0; k < knobs.size(); ++k)
        setKnob(*processor, static_cast<int>(k), knobs[k]);
    if (cabSim != nullptr)
        processor->parameters.getParameter(buttonParameterPrefix + juce::String(0))
            ->setValueNotifyingHost(*cabSim ? 1.0f : 0.0f);
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    return processor;
}
} // namespace stompvault
