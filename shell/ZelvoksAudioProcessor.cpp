#include "ZelvoksAudioProcessor.h"

#include "NumberText.h"
#include "StateTextCheck.h"
#include "ZKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

const juce::String inputLevelParameterID{"inlevel"};
const juce::String outputLevelParameterID{"outlevel"};
const juce::String bypassParameterID{"pbypass"};
const juce::String sliderParameterPrefix{"pslider"};
const juce::String buttonParameterPrefix{"pbutton"};
const juce::String inputLevelParameterName{"Input Level"};
const juce::String outputLevelParameterName{"Output Level"};
const juce::String bypassParameterName{"Pedal Bypass"};
const juce::Identifier parametersTag{"Parameters"};
const juce::Identifier stateTag{"ZelvoksState"};
const juce::Identifier formatAttribute{"format"};
const juce::Identifier versionAttribute{"version"};
const juce::String pluginVersion{STOMPVAULT_VERSION};

std::atomic<int> currentWrapperType{juce::AudioProcessor::wrapperType_Undefined};

namespace
{
constexpr int parameterVersionHint = 1;

// The names the parameter tree gives its entries.
const juce::Identifier parameterEntryTag{"PARAM"};
const juce::Identifier parameterIdProperty{"id"};
const juce::Identifier parameterValueProperty{"value"};

// The magic number at the start of the framework's binary XML chunks ("VC2!").
constexpr juce::uint32 stateChunkMagic = 0x21324356;
constexpr int stateChunkHeaderBytes = 8;

// The XML of a state chunk, decoded as the framework's getXmlFromBinary does, but only when its
// text passes the screening first; null when there is none.
std::unique_ptr<juce::XmlElement> xmlFromStateChunk(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateChunkHeaderBytes
        || juce::ByteOrder::littleEndianInt(data) != stateChunkMagic)
        return nullptr;

    const auto textLength = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (textLength <= 0)
        return nullptr;

    // The parser sees the text up to its first zero byte (the chunk's terminating one when the
    // length field reaches past it). Beyond the longest plausible text nothing needs looking at.
    const auto* text = static_cast<const char*>(data) + stateChunkHeaderBytes;
    auto length = static_cast<size_t>(juce::jmin(sizeInBytes - stateChunkHeaderBytes, textLength));
    const auto searched = std::min(length, stompvault::maxStateTextBytes + 1);
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, searched)))
        length = static_cast<size_t>(zero - text);

    if (length == 0 || !stompvault::isPlausibleStateText(text, length))
        return nullptr;

    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(length)));
}

// The number a stored value's text holds, if it is nothing but a finite number.
std::optional<double> finiteNumber(const juce::var& stored)
{
    return stompvault::finiteNumberFromText(stored.toString().toStdString());
}

std::unique_ptr<juce::RangedAudioParameter> makeLevelParameter(const juce::String& id, const juce::String& name)
{
    const juce::NormalisableRange<float> range(0.0f, 1.0f, 0.0f, 1.0f);
    // A host's text names a value only if it is a finite number, which is held to the range;
    // any other text gives NaN, which the VST3 client refuses.
    auto valueFromText = [range](const juce::String& text)
    {
        const auto number = finiteNumber(text);
        return number ? static_cast<float>(juce::jlimit((double) range.start, (double) range.end, *number))
                      : std::numeric_limits<float>::quiet_NaN();
    };
    return std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, parameterVersionHint}, name, range, 0.5f,
        juce::AudioParameterFloatAttributes().withValueFromStringFunction(valueFromText));
}

std::unique_ptr<juce::RangedAudioParameter> makeSwitchParameter(const juce::String& id, const juce::String& name)
{
    return std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, parameterVersionHint}, name, false);
}

// A NaN or infinity from the host becomes silence, so that it cannot sit in a pedal's filter
// histories for the rest of the session; finite samples beyond the limit are held at it.
void sanitiseInput(float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        samples[i] =
            std::isfinite(x) ? juce::jlimit(-stompvault::pedalInputLimit, stompvault::pedalInputLimit, x) : 0.0f;
    }
}
} // namespace

//==================================================================================================
ZelvoksAudioProcessor::ZelvoksAudioProcessor(const stompvault::PluginConfiguration& config)
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          configuration(config), parameters(*this, nullptr)
{
    parameterStrings.numSliderEntries = juce::jlimit(0, stompvault::maxSliderEntries, configuration.numSliderEntries);
    for (int i = 0; i < parameterStrings.numSliderEntries; ++i)
        parameterStrings.sliderNames[i] = configuration.sliderNames[i];
    parameterStrings.buttonNames[0] = configuration.buttonName;
    for (int i = 0; i < parameterStrings.numSliderEntries; ++i)
        parameterStrings.sliderIDs[i] = sliderParameterPrefix + juce::String(i);
    parameterStrings.buttonIDs[0] = buttonParameterPrefix + juce::String(0);

    ippInit();

    pedals.resize(2);
    if (configuration.createModulator != nullptr)
        modulator = configuration.createModulator();
    pedals[0] = configuration.createPedal();
    pedals[1] = configuration.createPedal();

    parameters.createAndAddParameter(makeLevelParameter(inputLevelParameterID, inputLevelParameterName));
    parameters.createAndAddParameter(makeLevelParameter(outputLevelParameterID, outputLevelParameterName));
    parameters.createAndAddParameter(makeSwitchParameter(bypassParameterID, bypassParameterName));
    for (int j = 0; j < getNumPedalSliders(); ++j)
        parameters.createAndAddParameter(
            makeLevelParameter(parameterStrings.sliderIDs[j], parameterStrings.sliderNames[j]));
    for (int j = 0; j < getNumPedalButtons(); ++j)
        parameters.createAndAddParameter(
            makeSwitchParameter(parameterStrings.buttonIDs[j], parameterStrings.buttonNames[j]));

    parameters.state = juce::ValueTree(parametersTag);

    syncFromParameters();

    currentWrapperType.store(static_cast<int>(wrapperType));

    registerListeners(true);
}

ZelvoksAudioProcessor::~ZelvoksAudioProcessor()
{
    freeBuffers();
    registerListeners(false);
    modulator.reset();
    pedals.clear();
}

// The pedal's counts, limited to what the parameter strings and the cached arrays can hold.
int ZelvoksAudioProcessor::getNumPedalSliders() const
{
    return juce::jlimit(0, parameterStrings.numSliderEntries, pedals[0]->getNumSliders());
}

int ZelvoksAudioProcessor::getNumPedalButtons() const
{
    return juce::jlimit(0, stompvault::maxButtonEntries, pedals[0]->getNumButtons());
}

void ZelvoksAudioProcessor::registerListeners(bool add)
{
    auto apply = [this, add](const juce::String& id)
    {
        if (add)
            parameters.addParameterListener(id, this);
        else
            parameters.removeParameterListener(id, this);
    };

    apply(inputLevelParameterID);
    apply(outputLevelParameterID);
    apply(bypassParameterID);
    for (int j = 0; j < getNumPedalSliders(); ++j)
        apply(parameterStrings.sliderIDs[j]);
    for (int j = 0; j < getNumPedalButtons(); ++j)
        apply(parameterStrings.buttonIDs[j]);
}

const juce::String ZelvoksAudioProcessor::getName() const
{
    return configuration.productName;
}

// Two pedal objects and two meter slots per direction: at most two channels. Mono, stereo, and a
// mono input feeding a stereo output (the second output channel is left silent) are accepted.
bool ZelvoksAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto ins = layouts.getMainInputChannels();
    const auto outs = layouts.getMainOutputChannels();
    const bool inOk = ins == 1 || ins == 2;
    const bool outOk = outs == 1 || outs == 2;
    return inOk && outOk && ins <= outs;
}

juce::AudioProcessorEditor* ZelvoksAudioProcessor::createEditor()
{
    return configuration.createEditor != nullptr ? configuration.createEditor(*this) : nullptr;
}

bool ZelvoksAudioProcessor::hasEditor() const
{
    return configuration.createEditor != nullptr;
}

//==================================================================================================
int ZelvoksAudioProcessor::trailingIndex(const juce::String& parameterID)
{
    int k = parameterID.length();
    while (k > 0 && juce::CharacterFunctions::isDigit(parameterID[k - 1]))
        --k;
    const auto tail = parameterID.substring(k);
    return tail.isEmpty() ? 0 : std::atoi(tail.toRawUTF8());
}

// Values the host or a state chunk hands us are clamped to the parameters' 0..1 range; a value
// that is not a number at all stands for the parameter's default.
float ZelvoksAudioProcessor::sanitisedValue(const juce::String& parameterID, float value) const
{
    if (std::isfinite(value))
        return juce::jlimit(0.0f, 1.0f, value);

    if (auto* parameter = parameters.getParameter(parameterID))
        return parameter->convertFrom0to1(parameter->getDefaultValue());
    return 0.0f;
}

void ZelvoksAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    const float value = sanitisedValue(parameterID, newValue);

    if (parameterID == inputLevelParameterID)
        inputGainTarget.store(value, std::memory_order_relaxed);
    else if (parameterID == outputLevelParameterID)
        outputGainTarget.store(value, std::memory_order_relaxed);
    else if (parameterID == bypassParameterID)
        bypassed.store(value > 0.5f, std::memory_order_relaxed);
    else if (parameterID.startsWith(sliderParameterPrefix))
    {
        const int i = juce::jlimit(0, parameterStrings.numSliderEntries - 1, trailingIndex(parameterID));
        sliderValues[(size_t) i].store(value, std::memory_order_relaxed);
    }
    else if (parameterID.startsWith(buttonParameterPrefix))
    {
        const int j = juce::jlimit(0, stompvault::maxButtonEntries - 1, trailingIndex(parameterID));
        buttonValues[(size_t) j].store(value != 0.0f, std::memory_order_relaxed);
    }
}

void ZelvoksAudioProcessor::syncFromParameters()
{
    auto read = [this](const juce::String& id)
    {
        const auto* raw = parameters.getRawParameterValue(id);
        return raw != nullptr ? sanitisedValue(id, raw->load()) : 0.0f;
    };

    const float in = read(inputLevelParameterID);
    inputGainTarget.store(in, std::memory_order_relaxed);
    inputGainCurrent.store(in, std::memory_order_relaxed);

    const float out = read(outputLevelParameterID);
    outputGainTarget.store(out, std::memory_order_relaxed);
    outputGainCurrent.store(out, std::memory_order_relaxed);

    bypassed.store(read(bypassParameterID) >= 0.5f, std::memory_order_relaxed);

    for (int i = 0; i < parameterStrings.numSliderEntries; ++i)
        sliderValues[(size_t) i].store(read(parameterStrings.sliderIDs[i]), std::memory_order_relaxed);

    buttonValues[0].store(read(parameterStrings.buttonIDs[0]) >= 0.5f, std::memory_order_relaxed);
}

//==================================================================================================
void ZelvoksAudioProcessor::freeBuffers()
{
    for (auto*& buffer : scratchBuffers)
    {
        ippsFree(buffer);
        buffer = nullptr;
    }
    ippsFree(gainRamp);
    gainRamp = nullptr;
    allocatedBlockSize = 0;
}

// Sizes are computed so that they cannot overflow. The new buffers are all had before the old ones
// are given up: when one cannot be had (a size beyond what one allocation can give, or a failed
// allocation), the buffers and the size they were made for stay as they were, and the call says so.
bool ZelvoksAudioProcessor::allocateBuffers(int numSamples)
{
    auto floatsFor = [numSamples](int factor)
    {
        const long long count = static_cast<long long>(factor) * static_cast<long long>(juce::jmax(0, numSamples));
        return count > std::numeric_limits<int>::max() ? 0 : static_cast<int>(count);
    };

    float* fresh[stompvault::maxScratchBuffers] = {};
    float* freshRamp = ippsMalloc_32f(floatsFor(4));
    bool complete = freshRamp != nullptr;
    for (int i = 0; i < configuration.numScratchBuffers && complete; ++i)
    {
        const int floats = floatsFor(configuration.scratchSizeFactors[i]);
        fresh[i] = ippsMalloc_32f(floats);
        complete = fresh[i] != nullptr;
        // A pedal may fall back on what a buffer last held (the phaser's control signal when its
        // modulator cannot run a block): fresh buffers hold silence, never leftover memory.
        if (complete)
            ippsZero_32f(fresh[i], floats);
    }

    if (!complete)
    {
        for (float* buffer : fresh)
            ippsFree(buffer);
        ippsFree(freshRamp);
        return false;
    }

    freeBuffers();
    std::copy(std::begin(fresh), std::end(fresh), std::begin(scratchBuffers));
    gainRamp = freshRamp;
    allocatedBlockSize = numSamples;
    return true;
}

void ZelvoksAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedSampleRate.store(sampleRate, std::memory_order_relaxed);

    float sliders[stompvault::maxSliderEntries] = {};
    bool buttons[stompvault::maxButtonEntries] = {};
    for (int i = 0; i < getNumPedalSliders(); ++i)
        sliders[i] = sliderValues[(size_t) i].load(std::memory_order_relaxed);
    for (int j = 0; j < getNumPedalButtons(); ++j)
        buttons[j] = buttonValues[(size_t) j].load(std::memory_order_relaxed);

    const int maxBlock = juce::jmax(1, maximumExpectedSamplesPerBlock);
    pedalsPrepared.store(false, std::memory_order_relaxed);
    allocationRefused = !allocateBuffers(maxBlock);
    if (allocationRefused)
    {
        // Buffers of another size are of no use to pedals that cannot be prepared.
        freeBuffers();
        return;
    }
    if (!stompvault::isUsableSampleRate(sampleRate))
        return;

    const int ins = juce::jmin(2, getTotalNumInputChannels());

    if (modulator != nullptr)
        modulator->prepareModulator(sampleRate, maxBlock, highQuality, buttons, sliders,
                                    bypassed.load(std::memory_order_relaxed), scratchBuffers);

    for (int c = 0; c < ins; ++c)
        pedals[(size_t) c]->prepareAudio(sampleRate, maxBlock, highQuality, buttons, sliders, scratchBuffers);

    pedalsPrepared.store(true, std::memory_order_relaxed);
}

void ZelvoksAudioProcessor::releaseResources()
{
    freeBuffers();
    allocationRefused = false;
}

// A changed level ramps over the block from the old gain, one step short of the new one; without a
// ramp buffer (null: none could be had for this block) the new gain applies at once.
void ZelvoksAudioProcessor::applyLevel(juce::AudioBuffer<float>& buffer, int numChannels, int n, float current,
                                       float target, float factor, float* rampBuffer,
                                       std::array<std::atomic<float>, 2>& peaks)
{
    const bool ramp = !(current == target) && rampBuffer != nullptr;
    if (ramp)
        ippsVectorRamp_32f(rampBuffer, n, current * factor, ((target - current) * factor) / static_cast<float>(n));

    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = buffer.getWritePointer(c);
        if (ramp)
            ippsMul_32f_I(rampBuffer, samples, n);
        else
            ippsMulC_32f_I(target * factor, samples, n);

        float m = 0.0f;
        ippsMaxAbs_32f(samples, n, &m);
        auto& peak = peaks[(size_t) c];
        if (m > peak.load(std::memory_order_relaxed))
            peak.store(m, std::memory_order_relaxed);
    }
}

void ZelvoksAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int totalIns = getTotalNumInputChannels();
    const int outs = juce::jmin(getTotalNumOutputChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    if (n <= 0)
        return;

    // After a refused allocation the audio thread tries no more until the next prepare or release:
    // blocks that fit the buffers it has run as usual, longer ones pass with the levels only.
    if (n > allocatedBlockSize && !allocationRefused)
        allocationRefused = !allocateBuffers(n);
    const bool buffersFit = n <= allocatedBlockSize;

    for (int c = totalIns; c < outs; ++c)
        buffer.clear(c, 0, n);

    // Two pedals and two meter slots: further channels are never touched.
    const int ins = juce::jmin(2, totalIns, buffer.getNumChannels());

    const float inT = inputGainTarget.load(std::memory_order_relaxed);
    const float outT = outputGainTarget.load(std::memory_order_relaxed);
    const float inCurrent = inputGainCurrent.load(std::memory_order_relaxed);
    const float outCurrent = outputGainCurrent.load(std::memory_order_relaxed);

    float sliders[stompvault::maxSliderEntries] = {};
    bool buttons[stompvault::maxButtonEntries] = {};
    for (int i = 0; i < parameterStrings.numSliderEntries; ++i)
        sliders[i] = sliderValues[(size_t) i].load(std::memory_order_relaxed);
    buttons[0] = buttonValues[0].load(std::memory_order_relaxed);
    const bool quality = highQuality;
    const bool isBypassed = bypassed.load(std::memory_order_relaxed);

    const bool canRunPedals = pedalsPrepared.load(std::memory_order_relaxed) && buffersFit;
    float* rampBuffer = buffersFit ? gainRamp : nullptr;
    const double sampleRate = getSampleRate();

    if (modulator != nullptr && canRunPedals)
        modulator->processModulator(sampleRate, n, quality, buttons, sliders, isBypassed, scratchBuffers);

    for (int c = 0; c < ins; ++c)
        sanitiseInput(buffer.getWritePointer(c), n);

    applyLevel(buffer, ins, n, inCurrent, inT, inputLevelFactor, rampBuffer, inputPeak);

    if (!isBypassed && canRunPedals)
    {
        PedalProcessor* channelPedals[2] = {pedals[0].get(), pedals[1].get()};
        float* channels[2] = {};
        for (int c = 0; c < ins; ++c)
            channels[c] = buffer.getWritePointer(c);

        if (!pedals[0]->processChannels(channelPedals, channels, ins, sampleRate, n, quality, buttons, sliders,
                                        scratchBuffers))
        {
            for (int c = 0; c < ins; ++c)
                pedals[(size_t) c]->processAudio(channels[c], sampleRate, n, quality, buttons, sliders, scratchBuffers);
        }
    }

    applyLevel(buffer, ins, n, outCurrent, outT, outputLevelFactor, rampBuffer, outputPeak);

    inputGainCurrent.store(inT, std::memory_order_relaxed);
    outputGainCurrent.store(outT, std::memory_order_relaxed);
}

//==================================================================================================
juce::ValueTree ZelvoksAudioProcessor::soundParameterTree(const juce::ValueTree& tree) const
{
    std::map<juce::String, int> lastEntry;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto entry = tree.getChild(i);
        if (entry.hasType(parameterEntryTag))
            lastEntry[entry.getProperty(parameterIdProperty).toString()] = i;
    }

    juce::ValueTree sound(parametersTag);
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto entry = tree.getChild(i);
        const auto id = entry.getProperty(parameterIdProperty).toString();
        auto* parameter = parameters.getParameter(id);
        if (!entry.hasType(parameterEntryTag) || parameter == nullptr || lastEntry[id] != i)
            continue;

        juce::ValueTree soundEntry(parameterEntryTag);
        soundEntry.setProperty(parameterIdProperty, id, nullptr);
        if (entry.hasProperty(parameterValueProperty))
        {
            const auto& stored = entry.getProperty(parameterValueProperty);
            const auto& range = parameter->getNormalisableRange();
            const bool isSwitch = dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
            const auto number = finiteNumber(stored);

            double value = number ? juce::jlimit((double) range.start, (double) range.end, *number)
                                  : (double) parameter->convertFrom0to1(parameter->getDefaultValue());
            if (isSwitch)
                value = value >= 0.5 ? 1.0 : 0.0;
            // The stored text stays when it is a plain number already in range (what the plug-ins
            // write); anything else is written afresh.
            const bool keepText =
                number && value == *number && stompvault::isPlainNumberText(stored.toString().toStdString());
            soundEntry.setProperty(parameterValueProperty, keepText ? stored : juce::var(value), nullptr);
        }
        sound.appendChild(soundEntry, nullptr);
    }
    return sound;
}

void ZelvoksAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement root(stateTag);
    root.setAttribute(formatAttribute, 2);
    root.setAttribute(versionAttribute, pluginVersion);

    if (auto xml = soundParameterTree(parameters.copyState()).createXml())
        root.addChildElement(xml.release());

    copyXmlToBinary(root, destData);
}

void ZelvoksAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto xml = xmlFromStateChunk(data, sizeInBytes);
    if (xml == nullptr)
        return;

    if (xml->hasTagName(stateTag.toString()))
    {
        if (auto* child = xml->getChildByName(parametersTag.toString()))
        {
            // Only this plug-in's parameters with sound values reach the tree, so that a damaged
            // chunk is not written back by the next save.
            const auto tree = juce::ValueTree::fromXml(*child);
            if (tree.getType().toString() == parametersTag.toString())
                parameters.replaceState(soundParameterTree(tree));
        }
    }

    syncFromParameters();
}
