/*
 * Tests the plug-in shell built from test configurations whose pedals are RecordingPedal instances
 * that log every prepare and process call they get. A fixture builds the processor, prepares it as
 * a host does, and finds each channel's pedal in RecordingPedal::all(). Tests then push blocks
 * through process(...) and check the parameter table, knob caching and limiting, input and output
 * level ramps, bypass, peak meters, bus layouts, scratch buffer growth and allocation failure,
 * non-finite input, the modulator's call order and pedals that take all channels at once. Pedals
 * run only after build and a valid prepare.
 */
#include "ShellTestSupport.h"

#include <cmath>
#include <limits>

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

// One expected row of the parameter table, in the order the processor lists its parameters.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float defaultValue;
    bool isBool;
};

// Checks the processor's parameters against the rows in order: the same count, then per index the
// ID, the name, a default and current value equal to that default, version hint 1, bool or not,
// and a normalised range of exactly 0..1.
void expectParameterTable(const ZelvoksAudioProcessor& processor, const std::vector<ExpectedParameter>& expected)
{
    // getParameters() returns the table in its built order, so index i pairs with expected[i].
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), (int) expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[(int) i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected[i].id) << i;
        EXPECT_EQ(parameter->getName(100), expected[i].name) << i;
        EXPECT_EQ(parameter->getDefaultValue(), expected[i].defaultValue) << expected[i].id;
        EXPECT_EQ(parameter->getValue(), expected[i].defaultValue) << expected[i].id;
        EXPECT_EQ(parameter->getVersionHint(), 1) << expected[i].id;
        EXPECT_EQ(dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr, expected[i].isBool) << expected[i].id;
        const auto range = parameter->getNormalisableRange();
        EXPECT_EQ(range.start, 0.0f);
        EXPECT_EQ(range.end, 1.0f);
    }
}

// Fixture holding one processor; tests call build, then usually prepare, before sending blocks.
class ShellTest : public ::testing::Test
{
protected:
    // Replaces any earlier processor, so each call starts from fresh parameters and pedals.
    void build(const PluginConfiguration& configuration)
    {
        processor = std::make_unique<ZelvoksAudioProcessor>(configuration);
    }

    // As a host does it: the rate and block size first, then the prepare call.
    void prepare(double sampleRate = 48000.0, int blockSize = 64)
    {
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
    }

    // The pedal of channel c (the phaser-like configuration builds its modulator first).
    RecordingPedal& pedal(int c)
    {
        // With three recorded pedals the first is the modulator, so channel c sits one place
        // later.
        auto& all = RecordingPedal::all();
        const size_t offset = all.size() == 3 ? 1 : 0;
        return *all.at(offset + (size_t) c);
    }

    std::unique_ptr<ZelvoksAudioProcessor> processor;
};
} // namespace

TEST_F(ShellTest, DistortionParameterTableInOrder)
{
    build(distortionTestConfiguration());
    expectParameterTable(*processor,
                         {
                             {"inlevel", "Input Level", 0.5f, false},
                             {"outlevel", "Output Level", 0.5f, false},
                             {"pbypass", "Pedal Bypass", 0.0f, true},
                             {"pslider0", "Gain", 0.5f, false},
                             {"pslider1", "Bass", 0.5f, false},
                             {"pslider2", "Middle", 0.5f, false},
                             {"pslider3", "Treble", 0.5f, false},
                             {"pslider4", "Level", 0.5f, false},
                             {"pbutton0", "CabSim", 0.0f, true},
                         });
    // The button's ID string is kept apart from the parameter table as well.
    EXPECT_EQ(processor->parameterStrings.buttonIDs[0], "pbutton0");
}

TEST_F(ShellTest, PhaserParameterTableHasNoSwitch)
{
    build(phaserTestConfiguration());
    expectParameterTable(*processor,
                         {
                             {"inlevel", "Input Level", 0.5f, false},
                             {"outlevel", "Output Level", 0.5f, false},
                             {"pbypass", "Pedal Bypass", 0.0f, true},
                             {"pslider0", "Speed", 0.5f, false},
                             {"pslider1", "Bias", 0.5f, false},
                             {"pslider2", "Depth", 0.5f, false},
                             {"pslider3", "Ramp", 0.5f, false},
                         });
    // The phaser names a button but has no button parameter: the name is stored, yet looking up
    // pbutton0 gives null.
    EXPECT_EQ(processor->parameterStrings.buttonNames[0], "Reserve");
    EXPECT_EQ(processor->parameters.getParameter("pbutton0"), nullptr);
}

TEST_F(ShellTest, ProductAnswers)
{
    build(distortionTestConfiguration());
    EXPECT_EQ(processor->getName(), "TestDistortion");
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_TRUE(processor->getProgramName(0).isEmpty());
    EXPECT_EQ(processor->getBypassParameter(), nullptr);
    EXPECT_EQ(processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ(processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ(processor->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output");
}

// trailingIndex reads the digits at the end of an ID: no trailing digits, including an empty ID,
// gives 0, and "a7b3" gives 3, not 73.
TEST(TrailingIndex, Table)
{
    const std::pair<const char*, int> cases[] = {
        {"pslider12", 12}, {"pslider", 0}, {"inlevel", 0}, {"pbutton0", 0}, {"a7b3", 3}, {"", 0},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ZelvoksAudioProcessor::trailingIndex(id), expected) << id;
}

TEST_F(ShellTest, ListenerCachesEachParameterForTheNextBlock)
{
    build(distortionTestConfiguration());
    prepare();
    setParameter(*processor, "pslider3", 0.25f);
    setParameter(*processor, "pbutton0", 1.0f);
    // pslider12 names a knob beyond the five there are, so the value lands on the fifth knob
    // (index 4), as the expected sliders below show.
    processor->parameterChanged("pslider12", 0.7f); // the index is limited to the last knob

    auto buffer = constantBuffer(2, 16, 0.1f);
    process(*processor, buffer);

    // The pedal gets the cached values only on the next block, and channel 1's pedal gets the same
    // copy.
    const auto& call = pedal(0).processes.back();
    EXPECT_EQ(call.sliders, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.25f, 0.7f}));
    EXPECT_TRUE(call.button);
    EXPECT_EQ(pedal(1).processes.back().sliders, call.sliders);
}

// Non-finite knob values fall back to the default 0.5 and finite ones are held to 0..1: NaN and
// infinity give 0.5, 3.0 gives 1.0 and -1.0 gives 0.0.
TEST_F(ShellTest, OutOfRangeAndNonFiniteValuesNeverReachThePedal)
{
    build(distortionTestConfiguration());
    prepare();
    processor->parameterChanged("pslider0", std::numeric_limits<float>::quiet_NaN());
    processor->parameterChanged("pslider1", 3.0f);
    processor->parameterChanged("pslider2", -1.0f);
    processor->parameterChanged("pslider3", std::numeric_limits<float>::infinity());
    processor->parameterChanged("inlevel", std::numeric_limits<float>::quiet_NaN());

    auto buffer = constantBuffer(1, 8, 1.0f);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.back().sliders, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.5f, 0.5f}));
    // The input level fell back to its default of 0.5: gain 0.75 throughout.
    for (float x : pedal(0).processes.back().input)
        EXPECT_EQ(x, 0.75f);
}

// The input gain moves in equal steps over one block, from the old gain toward the new: 0.75 to
// 1.5 over 4 samples is 0.1875 a step (0.75, 0.9375, 1.125, 1.3125), and the next block holds 1.5.
TEST_F(ShellTest, LevelRampSpansExactlyOneBlock)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 4);
    setParameter(*processor, "inlevel", 1.0f);

    auto first = constantBuffer(1, 4, 1.0f);
    process(*processor, first);
    EXPECT_EQ(pedal(0).processes.back().input, (std::vector<float>{0.75f, 0.9375f, 1.125f, 1.3125f}));

    auto second = constantBuffer(1, 4, 1.0f);
    process(*processor, second);
    EXPECT_EQ(pedal(0).processes.back().input, (std::vector<float>{1.5f, 1.5f, 1.5f, 1.5f}));
}

TEST_F(ShellTest, OneSampleBlockUsesTheOldGainThenTheNew)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 1);
    setParameter(*processor, "inlevel", 1.0f);
    auto first = constantBuffer(1, 1, 1.0f);
    process(*processor, first);
    EXPECT_EQ(pedal(0).processes.back().input[0], 0.75f);
    auto second = constantBuffer(1, 1, 1.0f);
    process(*processor, second);
    EXPECT_EQ(pedal(0).processes.back().input[0], 1.5f);
}

// At default levels the input gain 0.75 and the output gain 4/3 multiply to 1, so bypassed audio
// differs from its input only by rounding.
TEST_F(ShellTest, DefaultLevelsBypassedPassWithinOneUlp)
{
    build(distortionTestConfiguration());
    prepare();
    setParameter(*processor, "pbypass", 1.0f);
    juce::AudioBuffer<float> buffer(2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample(0, i, std::sin(0.1f * (float) i));
        buffer.setSample(1, i, -0.3f + 0.01f * (float) i);
    }
    juce::AudioBuffer<float> original(buffer);
    process(*processor, buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
        {
            const float in = original.getSample(c, i);
            const float out = buffer.getSample(c, i);
            // The allowed error is one float step away from the input value.
            EXPECT_LE(std::abs(out - in), std::abs(std::nextafter(in, 2.0f * in + 1.0f) - in)) << c << "," << i;
        }
    EXPECT_TRUE(pedal(0).processes.empty());
    EXPECT_TRUE(pedal(1).processes.empty());
}

// The warm block carries the output ramp, so the second block is at the full gains: 0.5 × 0.75 =
// 0.375 into the skipped pedal, times 8/3 at output level 1.0, gives 1.0.
TEST_F(ShellTest, BypassKeepsLevelsAndPeaksAndSkipsThePedals)
{
    build(distortionTestConfiguration());
    prepare();
    setParameter(*processor, "pbypass", 1.0f);
    setParameter(*processor, "outlevel", 1.0f);
    auto warm = constantBuffer(2, 8, 0.5f);
    process(*processor, warm); // the output ramp
    auto buffer = constantBuffer(2, 8, 0.5f);
    process(*processor, buffer);
    EXPECT_TRUE(pedal(0).processes.empty());
    EXPECT_FLOAT_EQ(buffer.getSample(0, 3), 0.5f * 0.75f * (8.0f / 3.0f));
    EXPECT_FLOAT_EQ(processor->inputPeak[1].load(), 0.375f);
    EXPECT_FLOAT_EQ(processor->outputPeak[1].load(), 0.5f * 0.75f * (8.0f / 3.0f));

    // Clearing bypass brings the pedal back on the very next block.
    setParameter(*processor, "pbypass", 0.0f);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.size(), 1u);
}

// Peaks hold the largest level since they were last taken: the 0.8 block gives input 0.6 (0.8 ×
// 0.75) and output 0.8, the quieter block after it does not lower them, and exchange(0) resets
// them so the next quiet block reads 0.075 and 0.1.
TEST_F(ShellTest, PeaksOnlyRiseUntilTakenThenRestart)
{
    build(distortionTestConfiguration());
    prepare();
    auto loud = constantBuffer(2, 8, 0.8f);
    process(*processor, loud);
    auto quiet = constantBuffer(2, 8, 0.1f);
    process(*processor, quiet);
    EXPECT_FLOAT_EQ(processor->inputPeak[0].exchange(0.0f), 0.6f);
    EXPECT_FLOAT_EQ(processor->outputPeak[0].exchange(0.0f), 0.8f);
    process(*processor, quiet);
    EXPECT_FLOAT_EQ(processor->inputPeak[0].load(), 0.075f);
    EXPECT_FLOAT_EQ(processor->outputPeak[0].load(), 0.1f);
}

// With one input and two outputs only channel 0's pedal is prepared and run, the second output
// channel is zeroed and its input peak stays 0.
TEST_F(ShellTest, MonoInputStereoOutputProcessesOnlyChannelZero)
{
    build(distortionTestConfiguration());
    processor->setPlayConfigDetails(1, 2, 48000.0, 32);
    ASSERT_EQ(processor->getTotalNumInputChannels(), 1);
    ASSERT_EQ(processor->getTotalNumOutputChannels(), 2);
    prepare(48000.0, 32);
    auto buffer = constantBuffer(2, 32, 0.25f);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.size(), 1u);
    EXPECT_TRUE(pedal(1).processes.empty());
    EXPECT_TRUE(pedal(1).prepares.empty());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(buffer.getSample(1, i), 0.0f);
    EXPECT_EQ(processor->inputPeak[1].load(), 0.0f);
}

// Supported layouts are mono or stereo input onto an output at least as wide: mono to stereo
// passes, stereo to mono, surround, three discrete channels and a disabled input do not.
TEST_F(ShellTest, LayoutsBeyondTwoChannelsAreRefused)
{
    build(distortionTestConfiguration());
    using Set = juce::AudioChannelSet;
    const std::tuple<Set, Set, bool> cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), true},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::stereo(), Set::discreteChannels(3), false},
        {Set::disabled(), Set::stereo(), false},
    };
    for (const auto& [in, out, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(in);
        layout.outputBuses.add(out);
        EXPECT_EQ(processor->checkBusesLayoutSupported(layout), supported) << in.size() << " -> " << out.size();
    }
}

// A block longer than the prepared 16 samples grows the buffers and reaches the pedal whole, in
// high quality, at the prepared rate.
TEST_F(ShellTest, BlockLongerThanPreparedIsProcessedInFull)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 16);
    auto buffer = constantBuffer(2, 1000, 0.2f); // the pedal writes 48 x 1000 floats of scratch
    process(*processor, buffer);
    ASSERT_EQ(pedal(0).processes.size(), 1u);
    EXPECT_EQ(pedal(0).processes[0].numSamples, 1000);
    EXPECT_EQ(pedal(0).processes[0].sampleRate, 48000.0);
    EXPECT_TRUE(pedal(0).processes[0].highQuality);
}

// A pedal that falls back on what a scratch buffer last held (the phaser's control signal when its
// modulator cannot run) must find silence in buffers the shell has just grown, not leftover memory
// (AddressSanitizer fills fresh allocations with a pattern, which shows the difference).
TEST_F(ShellTest, GrownBuffersStartSilent)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 16);
    auto buffer = constantBuffer(2, 1000, 0.2f);
    process(*processor, buffer);
    ASSERT_EQ(pedal(0).processes.size(), 1u);
    // scratch1 is what the pedal found in scratch buffer 1 on that call.
    EXPECT_EQ(pedal(0).processes[0].scratch1, 0.0f);
}

// The knob values set before prepare reach the pedals' prepare call, with the prepared rate and
// block size.
TEST_F(ShellTest, PrepareSizesTheBuffersAndPassesTheKnobCopies)
{
    build(distortionTestConfiguration());
    setParameter(*processor, "pslider1", 0.9f);
    prepare(96000.0, 256);
    ASSERT_EQ(pedal(0).prepares.size(), 1u);
    EXPECT_EQ(pedal(0).prepares[0].sampleRate, 96000.0);
    EXPECT_EQ(pedal(0).prepares[0].blockSize, 256);
    EXPECT_FLOAT_EQ(pedal(0).prepares[0].sliders[1], 0.9f);
    EXPECT_EQ(pedal(1).prepares.size(), 1u);
}

// An empty block calls no pedal and leaves the input ramp untouched, so the next 4-sample block
// still ramps from 0.75 (0.75 first, 1.3125 last).
TEST_F(ShellTest, EmptyBlockLeavesAPendingRampForTheNextBlock)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 4);
    setParameter(*processor, "inlevel", 1.0f);
    juce::AudioBuffer<float> empty(2, 0);
    process(*processor, empty);
    EXPECT_TRUE(pedal(0).processes.empty());
    auto buffer = constantBuffer(1, 4, 1.0f);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.back().input[0], 0.75f);
    EXPECT_EQ(pedal(0).processes.back().input[3], 1.3125f);
}

// Before any prepare only the levels apply: 0.5 × 0.75 × 4/3 = 0.5.
TEST_F(ShellTest, PedalsWaitForAValidPrepare)
{
    build(distortionTestConfiguration());
    auto buffer = constantBuffer(2, 32, 0.5f);
    process(*processor, buffer); // no prepare yet: levels only
    EXPECT_TRUE(pedal(0).processes.empty());
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 0.5f * 0.75f * (4.0f / 3.0f));

    // Zero, negative, NaN and infinite rates never enable the pedals; a later valid prepare does.
    for (double badRate :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        prepare(badRate, 32);
        process(*processor, buffer);
        EXPECT_TRUE(pedal(0).processes.empty()) << badRate;
    }
    prepare(44100.0, 32);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.size(), 1u);
}

TEST_F(ShellTest, BuffersThatCannotBeHadSkipThePedalsButKeepTheLevels)
{
    build(distortionTestConfiguration());
    // With a block size of INT_MAX the buffers cannot be had, so the pedals are never prepared.
    prepare(48000.0, std::numeric_limits<int>::max()); // 48 x that many floats cannot be allocated
    EXPECT_TRUE(pedal(0).prepares.empty());
    setParameter(*processor, "inlevel", 1.0f);
    auto buffer = constantBuffer(1, 4, 1.0f);
    process(*processor, buffer);
    EXPECT_TRUE(pedal(0).processes.empty());
    // Without a ramp buffer the new input level applies at once.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 1.5f * (4.0f / 3.0f));
    // The peak is taken after the input gain: 1.0 × 1.5.
    EXPECT_FLOAT_EQ(processor->inputPeak[0].load(), 1.5f);
}

namespace
{
// Scratch buffer 1 takes so many floats per sample that the 8 samples prepared below are had, but
// no allocation can give a block of 4096 (2^32 floats).
constexpr int hugeScratchFactor = 1 << 20;

// Distortion configuration whose scratch buffer 1 is sized at hugeScratchFactor floats per sample.
const PluginConfiguration& hugeScratchDistortionConfiguration()
{
    static const PluginConfiguration configuration{
        "TestHugeScratch",
        "Test - Huge Scratch",
        5,
        {"Gain", "Bass", "Middle", "Treble", "Level"},
        "CabSim",
        4,
        {4, hugeScratchFactor, 48, 48, 0},
        [] {
            return std::unique_ptr<PedalProcessor>(new RecordingPedal(5, 1, {4, hugeScratchFactor, 48, 48}));
        },
        nullptr,
        nullptr};
    return configuration;
}

// Phaser configuration with the same huge scratch buffer 1, with both a pedal and a modulator
// creator.
const PluginConfiguration& hugeScratchPhaserConfiguration()
{
    static const PluginConfiguration configuration{
        "TestHugeScratchPhaser",
        "Test - Huge Scratch Phaser",
        4,
        {"Speed", "Bias", "Depth", "Ramp", nullptr},
        "Reserve",
        5,
        {4, hugeScratchFactor, 4, 4, 4},
        [] {
            return std::unique_ptr<PedalProcessor>(new RecordingPedal(4, 0, {4, 0, 4, 4, 4}));
        },
        [] {
            return std::unique_ptr<PedalProcessor>(new RecordingPedal(0, 0, {4, 4, 4, 4, 4}));
        },
        nullptr};
    return configuration;
}
} // namespace

// A block longer than the buffers, for which no buffers can be had, passes with the levels only
// (the new input level at once: the ramp buffer is too short for it); the buffers made at the
// prepare call stay, and the next blocks that fit them run the pedals (and the modulator) again.
TEST_F(ShellTest, BlockWhoseBuffersCannotBeHadLeavesThePreparedBuffersInUse)
{
    for (const PluginConfiguration* configuration :
         {&hugeScratchDistortionConfiguration(), &hugeScratchPhaserConfiguration()})
    {
        SCOPED_TRACE(configuration->productName);
        build(*configuration);
        const bool hasModulator = configuration->createModulator != nullptr;
        // The modulator is the first recorded pedal when the configuration has one.
        auto* modulator = hasModulator ? RecordingPedal::all().at(0) : nullptr;
        prepare(48000.0, 8);
        auto first = constantBuffer(2, 8, 0.5f);
        process(*processor, first);
        ASSERT_EQ(pedal(0).processes.size(), 1u);
        // The scratch pointers of the first call, to compare with every later call.
        const auto prepared = pedal(0).processes[0].scratch;

        setParameter(*processor, "inlevel", 1.0f);
        auto tooLong = constantBuffer(2, 4096, 0.5f);
        process(*processor, tooLong);
        EXPECT_EQ(pedal(0).processes.size(), 1u);
        // Levels only, and the new input level at once: 0.5 × 1.5 × 4/3 = 1.0 on the first sample
        // and the last.
        EXPECT_FLOAT_EQ(tooLong.getSample(1, 0), 0.5f * 1.5f * (4.0f / 3.0f));
        EXPECT_FLOAT_EQ(tooLong.getSample(1, 4095), 0.5f * 1.5f * (4.0f / 3.0f));

        // Three blocks within the prepared 8 samples bring the pedals back: with the first block,
        // four calls each.
        for (int n : {8, 3, 8})
        {
            auto fits = constantBuffer(2, n, 0.5f);
            process(*processor, fits);
        }
        ASSERT_EQ(pedal(0).processes.size(), 4u);
        EXPECT_EQ(pedal(1).processes.size(), 4u);
        for (const auto& call : pedal(0).processes)
            EXPECT_EQ(call.scratch, prepared);
        if (modulator != nullptr)
        {
            EXPECT_EQ(modulator->modulatorCalls.size(), 4u);
        }
        // Destroys this processor before the next configuration is built.
        processor.reset();
    }
}

// Float max at input gain 1.5 and output gain 8/3 would overflow; every sample must stay finite on
// the bypassed and the processed path, each over two blocks so the second runs after the ramps.
TEST_F(ShellTest, HugeFiniteInputLeavesFiniteOnEveryPath)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 8);
    setParameter(*processor, "inlevel", 1.0f);
    setParameter(*processor, "outlevel", 1.0f);
    for (float bypass : {1.0f, 0.0f})
    {
        setParameter(*processor, "pbypass", bypass);
        for (int round = 0; round < 2; ++round)
        {
            // Channel 1 mixes float max with minus float max at sample 3.
            auto buffer = constantBuffer(2, 8, std::numeric_limits<float>::max());
            buffer.setSample(1, 3, -std::numeric_limits<float>::max());
            process(*processor, buffer);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 8; ++i)
                    EXPECT_TRUE(std::isfinite(buffer.getSample(c, i))) << bypass << " " << c << "," << i;
        }
    }
    EXPECT_TRUE(std::isfinite(processor->inputPeak[0].load()));
    EXPECT_TRUE(std::isfinite(processor->outputPeak[0].load()));
}

// NaN and minus infinity become 0 before the input gain, so the pedal sees 0.75, 0, 0, 0.75;
// bypassed, the holes stay 0 and a clean sample comes out at 1 × 0.75 × 4/3 = 1.0.
TEST_F(ShellTest, NonFiniteInputBecomesSilenceBeforeLevelsAndPedals)
{
    build(distortionTestConfiguration());
    prepare();
    auto withHoles = []
    {
        auto buffer = constantBuffer(2, 4, 1.0f);
        buffer.setSample(0, 1, std::numeric_limits<float>::quiet_NaN());
        buffer.setSample(0, 2, -std::numeric_limits<float>::infinity());
        return buffer;
    };
    auto buffer = withHoles();
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.back().input, (std::vector<float>{0.75f, 0.0f, 0.0f, 0.75f}));

    setParameter(*processor, "pbypass", 1.0f);
    auto bypassed = withHoles();
    process(*processor, bypassed);
    EXPECT_EQ(bypassed.getSample(0, 1), 0.0f);
    EXPECT_EQ(bypassed.getSample(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(bypassed.getSample(0, 3), 1.0f);
}

// After releaseResources a block gets new buffers and the pedal runs again without another
// prepare.
TEST_F(ShellTest, ReleaseThenBlockReallocates)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 64);
    processor->releaseResources();
    auto buffer = constantBuffer(2, 64, 0.1f);
    process(*processor, buffer);
    EXPECT_EQ(pedal(0).processes.size(), 1u);
}

// The modulator is prepared before the channel pedals and runs before them every block; a bypassed
// block still runs it, and its recorded flag is false, then true, matching the bypass.
TEST_F(ShellTest, PhaserModulatorRunsAheadOfThePedalsEveryBlockBypassedOrNot)
{
    build(phaserTestConfiguration());
    auto& modulator = *RecordingPedal::all().at(0);
    auto& log = RecordingPedal::callLog();
    log.clear();
    prepare(48000.0, 32);
    EXPECT_EQ(log, (std::vector<std::string>{"prepareModulator", "prepareAudio", "prepareAudio"}));
    // The pedals' warm-up finds the rest voltage the modulator left in scratch buffer 1.
    EXPECT_EQ(pedal(0).prepares[0].scratch1, modulatorRestMark);

    log.clear();
    auto buffer = constantBuffer(2, 32, 0.1f);
    process(*processor, buffer);
    setParameter(*processor, "pbypass", 1.0f);
    process(*processor, buffer);
    EXPECT_EQ(log, (std::vector<std::string>{"processModulator", "processAudio", "processAudio", "processModulator"}));
    EXPECT_EQ(modulator.modulatorCalls, (std::vector<bool>{false, true}));
    // Both pedals find the modulator's block mark in scratch buffer 1.
    EXPECT_EQ(pedal(0).processes[0].scratch1, modulatorBlockMark);
    EXPECT_EQ(pedal(1).processes[0].scratch1, modulatorBlockMark);
    EXPECT_EQ(pedal(0).processes[0].sliders[4], 0.0f); // four knobs: the fifth entry stays 0
}

// Blocks of the prepared size or shorter leave every scratch pointer as the first call got it.
TEST_F(ShellTest, BlocksWithinThePreparedSizeKeepTheBuffers)
{
    build(distortionTestConfiguration());
    prepare(48000.0, 256);
    for (int n : {256, 17, 256, 1})
    {
        auto buffer = constantBuffer(2, n, 0.1f);
        process(*processor, buffer);
    }
    const auto& calls = pedal(0).processes;
    for (const auto& call : calls)
        EXPECT_EQ(call.scratch, calls.front().scratch);
}

namespace
{
// A pedal that runs two channels in one call (halving them) and leaves one channel to processAudio.
struct PairedPedal : RecordingPedal
{
    // Declines any call that does not bring exactly two channels.
    PairedPedal() : RecordingPedal(5, 1, {4, 48, 48, 48}) {}

    // Records each channel count it is offered; returning false leaves the shell to call
    // processAudio per channel.
    bool processChannels(PedalProcessor* const* channelPedals, float* const* channels, int numChannels, double,
                         int numSamples, bool, const bool*, const float*, float**) override
    {
        channelCounts.push_back(numChannels);
        if (numChannels != 2)
            return false;
        // Keeps the pedal list the shell passed, to check it holds both channel pedals in order.
        pedalsSeen.assign(channelPedals, channelPedals + 2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] *= 0.5f;
        return true;
    }

    std::vector<int> channelCounts;
    std::vector<PedalProcessor*> pedalsSeen;
};

const PluginConfiguration& pairedTestConfiguration()
{
    static const PluginConfiguration configuration{"TestPaired",
                                                   "Test - Paired",
                                                   5,
                                                   {"Gain", "Bass", "Middle", "Treble", "Level"},
                                                   "CabSim",
                                                   4,
                                                   {4, 48, 48, 48, 0},
                                                   [] { return std::unique_ptr<PedalProcessor>(new PairedPedal()); },
                                                   nullptr,
                                                   nullptr};
    return configuration;
}
} // namespace

// A pedal that takes all channels at once gets them in one call on the first pedal, with both
// pedals; when it declines (one channel), each channel's pedal runs as before.
TEST_F(ShellTest, PedalsThatRunChannelsTogetherGetThemInOneCall)
{
    build(pairedTestConfiguration());
    auto& first = static_cast<PairedPedal&>(pedal(0));
    prepare(48000.0, 32);
    auto buffer = constantBuffer(2, 32, 0.2f);
    process(*processor, buffer);
    EXPECT_EQ(first.channelCounts, (std::vector<int>{2}));
    EXPECT_EQ(first.pedalsSeen, (std::vector<PedalProcessor*>{&pedal(0), &pedal(1)}));
    EXPECT_TRUE(pedal(0).processes.empty());
    EXPECT_TRUE(pedal(1).processes.empty());
    // The default level gains cancel (0.75 × 4/3), so only the halving shows: 0.2 × 0.5.
    EXPECT_FLOAT_EQ(buffer.getSample(1, 5), 0.2f * 0.5f);

    // With one input channel the paired call is declined and channel 0's pedal runs alone.
    processor->setPlayConfigDetails(1, 2, 48000.0, 32);
    auto mono = constantBuffer(2, 32, 0.2f);
    process(*processor, mono);
    EXPECT_EQ(first.channelCounts, (std::vector<int>{2, 1}));
    EXPECT_EQ(pedal(0).processes.size(), 1u);
    EXPECT_TRUE(pedal(1).processes.empty());
}
