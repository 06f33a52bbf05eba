// What a sloppy or hostile host sends through the raw VST3 interfaces may neither end the host nor
// be read as something it is not: indices and IDs the plug-in does not have, state streams that
// lie about their counts, never end or throw, block sizes no host uses, buses without buffers,
// refused bus layouts, parameter texts that are no number, and 64-bit buffers after the host was
// told that only 32-bit ones are processed. Every case runs through every built bundle.
#include "BuiltBundles.h"
#include "RawVst3Host.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace stompvault;

// Each test loads a fresh rawhost::Plugin from the bundle that builtBundles() maps to the test
// parameter, then calls its component, processor, controller, unit and factory interfaces
// directly. Misbehaving host objects are small subclasses of the rawhost streams and host objects
// that override only the method they break, and rawhost::make hands them over as IPtr. A bad call
// is judged harmless by comparing componentState() bytes before and after, or by processing the
// same input in a second, untouched Plugin and comparing the outputs bit for bit. AudioBlock owns
// the buffers and the ProcessData; when a test damages data(), it calls rewire() to restore the
// block before processing it again.
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IUnitInfo)

namespace
{
using namespace Steinberg;
using rawhost::AudioBlock;
using rawhost::Bytes;
using rawhost::Plugin;

// A parameter ID no plug-in of the family has.
constexpr Vst::ParamID unknownParameter = 0x7a7a7a7a;

// A 440 Hz sine of amplitude 0.4 in both input channels.
void fillSine(AudioBlock& block)
{
    // The phase comes from the sample index within the block and restarts at 0 on every call, so
    // each call writes the same samples, and two blocks filled this way are identical.
    for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
        for (int32 i = 0; i < block.numSamples(); ++i)
            block.input(channel)[i] =
                0.4f * std::sin(2.0f * 3.14159265f * 440.0f * (float) i / (float) rawhost::usualSampleRate);
}

// Compares every output channel bit for bit with memcmp over a's sample count, so b must be at
// least as long as a; 0.0 against -0.0 counts as different.
bool sameOutput(AudioBlock& a, AudioBlock& b)
{
    for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
        if (std::memcmp(a.output(channel), b.output(channel), sizeof(float) * (size_t) a.numSamples()) != 0)
            return false;
    return true;
}

// Largest absolute sample of one output channel; it starts at 0, so a silent channel gives 0 and
// fails the callers' 0.01 thresholds.
float peak(AudioBlock& block, int channel)
{
    float result = 0.0f;
    for (int32 i = 0; i < block.numSamples(); ++i)
        result = std::max(result, std::abs(block.output(channel)[i]));
    return result;
}

// Streams that misbehave as broken files and careless hosts do. Each serves the bytes it was made
// with and breaks its read in one way.
template <class Stream>
class NegativeCount : public Stream
{
public:
    using Stream::Stream;
    // Never touches the buffer: every call reports success with a count of -1, whatever was asked.
    tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = -1;
        return kResultOk;
    }
};

// Serves the real bytes through the base read, then, whenever anything was read, claims 4096 bytes
// more than were asked for.
template <class Stream>
class CountBeyondTheAsked : public Stream
{
public:
    using Stream::Stream;
    // The base read's result is passed on unchanged, so only the count lies.
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto result = Stream::read(buffer, numBytes, numBytesRead);
        // A count of 0 or less is left as the base reported it, so the end of the data still
        // shows; asked for 4 bytes with data left, it reports 4100.
        if (numBytesRead != nullptr && *numBytesRead > 0)
            *numBytesRead = numBytes + 4096;
        return result;
    }
};

// The first read throws a std::runtime_error instead of returning a tresult; the test passes only
// if setState keeps the exception from reaching the caller and answers with a failure code.
class ThrowingRead : public rawhost::SizedMemoryStream
{
public:
    using SizedMemoryStream::SizedMemoryStream;
    tresult PLUGIN_API read(void*, int32, int32*) override { throw std::runtime_error("the host's stream failed"); }
};

// Bytes without end (up to a cap far beyond any bound a plug-in should have, so that a plug-in
// without one fails the test instead of exhausting the machine); counts what it served.
class EndlessStream : public rawhost::MemoryStream
{
public:
    // 64 MiB; the test requires that a plug-in give up before a quarter of this, 16 MiB, has been
    // served.
    static constexpr std::int64_t cap = 64 * 1024 * 1024;
    std::int64_t served = 0;

    // A negative request is taken as 0 and a request past the cap is cut to what is left: with 100
    // bytes left, a request for 4096 serves 100. After the cap every read succeeds with a count of
    // 0.
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = (int32) std::min<std::int64_t>(std::max(numBytes, 0), cap - served);
        std::memset(buffer, 'x', (size_t) count);
        // Read by the tests after setState returns, to see how far the plug-in read.
        served += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return kResultOk;
    }
};

// An endless stream that claims a size of a tebibyte.
class EndlessSizedStream : public rawhost::SizedMemoryStream
{
public:
    // The inner stream does the serving and counting, so the test reads sized->endless.served.
    EndlessStream endless;
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        return endless.read(buffer, numBytes, numBytesRead);
    }
    tresult PLUGIN_API getStreamSize(int64& size) override
    {
        // 2^40 bytes, far past the 64 MiB the inner stream will ever serve, so the claimed size
        // and the data never agree.
        size = int64(1) << 40;
        return kResultOk;
    }
};

// Parameter changes whose every call throws, as a host's object that fails.
class ThrowingChanges : public rawhost::HostObject<Vst::IParameterChanges>
{
public:
    // Every method throws, so even the first query the plug-in makes on these changes raises.
    int32 PLUGIN_API getParameterCount() override { throw std::runtime_error("the host's changes failed"); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32) override { throw std::runtime_error("failed"); }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32&) override
    {
        throw std::runtime_error("failed");
    }
};

// Parameterised by a bundle name; the tests load fresh plug-ins for each case, so one case's state
// cannot carry into the next.
class HostBoundaryTest : public ::testing::TestWithParam<std::string>
{
protected:
    // builtBundles().at throws std::out_of_range for a name it does not hold; each call makes a
    // new, independent Plugin.
    std::unique_ptr<Plugin> load() const { return std::make_unique<Plugin>(builtBundles().at(GetParam())); }

    // A plug-in with its input level away from the default, so that a state load that changed
    // anything would show.
    std::unique_ptr<Plugin> loadWithAChangedValue() const
    {
        auto plugin = load();
        const auto id = plugin->parameterId("Input Level");
        // 0.2 is set on the controller and also queued as a change at sample offset 0 of one
        // processed block, so the processing side receives it as well, not only the controller.
        EXPECT_EQ(plugin->controller()->setParamNormalized(id, 0.2), kResultOk);
        AudioBlock block(rawhost::usualBlockSize);
        // Processing is started before the block and stopped after it, so the plug-in is returned
        // stopped and the tests can call setState or start it again.
        EXPECT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
        block.inputChanges().add(id, 0, 0.2);
        EXPECT_EQ(plugin->process(block), kResultOk);
        plugin->stopProcessing();
        return plugin;
    }
};
} // namespace

// Every case is a call with an index, ID, bus, media type or direction the plug-in lacks, and each
// must answer exactly kInvalidArgument; kResultFalse or any other code fails.
TEST_P(HostBoundaryTest, IndicesAndIdsThePluginDoesNotHaveAreInvalidArguments)
{
    auto plugin = load();
    auto* controller = plugin->controller();
    auto* component = plugin->component();
    const auto controllerUnits = rawhost::queryInterface<Vst::IUnitInfo>(controller);
    const auto componentUnits = rawhost::queryInterface<Vst::IUnitInfo>(component);
    const auto factory2 = rawhost::queryInterface<IPluginFactory2>(plugin->pluginFactory());
    const auto factory3 = rawhost::queryInterface<IPluginFactory3>(plugin->pluginFactory());
    // All four interfaces must exist before the table is built, since its lambdas call through
    // them unchecked.
    ASSERT_TRUE(controllerUnits && componentUnits && factory2 && factory3);
    // Guards the test itself: if a bundle used unknownParameter, the unknown-ID cases would hit a
    // real parameter.
    for (const auto& info : plugin->parameters())
        ASSERT_NE(info.id, unknownParameter);

    const int32 parameterCount = controller->getParameterCount();
    Vst::ProgramListInfo programList{};
    // Exactly one program list is required; its id plus 1 is then a list the plug-in lacks, and
    // its programCount is the first program index past the end.
    ASSERT_EQ(controllerUnits->getProgramListCount(), 1);
    ASSERT_EQ(controllerUnits->getProgramListInfo(0, programList), kResultOk);

    Vst::ParameterInfo parameterInfo{};
    Vst::String128 text{};
    std::u16string half = u"0.5";
    Vst::ParamValue value = 0.0;
    Vst::UnitInfo unitInfo{};
    Vst::BusInfo busInfo{};
    Vst::SpeakerArrangement arrangement = 0;
    Vst::UnitID unit = 0;
    // in names audio input bus 1, which the plug-in lacks; out is only written to.
    Vst::RoutingInfo in{}, out{};
    in.mediaType = Vst::kAudio;
    in.busIndex = 1;
    PClassInfo classInfo{};
    PClassInfo2 classInfo2{};
    PClassInfoW classInfoW{};
    // Read once, so the factory cases use the first index past the last class.
    const int32 classCount = plugin->pluginFactory()->countClasses();

    // The lambdas capture the locals by reference and all write into the same out-parameters; what
    // those hold after a refused call is not checked.
    const struct
    {
        const char* call;
        std::function<tresult()> run;
    } cases[] = {
        {"getParameterInfo(-1)", [&] { return controller->getParameterInfo(-1, parameterInfo); }},
        {"getParameterInfo(count)", [&] { return controller->getParameterInfo(parameterCount, parameterInfo); }},
        {"getParameterInfo(INT_MAX)", [&] { return controller->getParameterInfo(INT_MAX, parameterInfo); }},
        {"getParameterInfo(INT_MIN)", [&] { return controller->getParameterInfo(INT_MIN, parameterInfo); }},
        {"getParamStringByValue(unknown ID)",
         [&] { return controller->getParamStringByValue(unknownParameter, 0.5, text); }},
        {"getParamValueByString(unknown ID)",
         [&] { return controller->getParamValueByString(unknownParameter, half.data(), value); }},
        {"setParamNormalized(unknown ID)", [&] { return controller->setParamNormalized(unknownParameter, 0.5); }},
        {"controller getUnitInfo(-1)", [&] { return controllerUnits->getUnitInfo(-1, unitInfo); }},
        {"controller getUnitInfo(count)",
         [&] { return controllerUnits->getUnitInfo(controllerUnits->getUnitCount(), unitInfo); }},
        {"controller getProgramListInfo(-1)", [&] { return controllerUnits->getProgramListInfo(-1, programList); }},
        {"controller getProgramListInfo(1)", [&] { return controllerUnits->getProgramListInfo(1, programList); }},
        {"controller getProgramName(unknown list)",
         [&] { return controllerUnits->getProgramName(programList.id + 1, 0, text); }},
        {"controller getProgramName(-1)", [&] { return controllerUnits->getProgramName(programList.id, -1, text); }},
        {"controller getProgramName(count)",
         [&] { return controllerUnits->getProgramName(programList.id, programList.programCount, text); }},
        {"component getUnitInfo(INT_MIN)", [&] { return componentUnits->getUnitInfo(INT_MIN, unitInfo); }},
        {"component getProgramListInfo(INT_MAX)",
         [&] { return componentUnits->getProgramListInfo(INT_MAX, programList); }},
        {"component getProgramName(count)",
         [&] { return componentUnits->getProgramName(programList.id, programList.programCount, text); }},
        {"getUnitByBus(audio input 1)",
         [&] { return componentUnits->getUnitByBus(Vst::kAudio, Vst::kInput, 1, 0, unit); }},
        {"getBusInfo(audio input -1)", [&] { return component->getBusInfo(Vst::kAudio, Vst::kInput, -1, busInfo); }},
        {"getBusInfo(audio input 1)", [&] { return component->getBusInfo(Vst::kAudio, Vst::kInput, 1, busInfo); }},
        {"getBusInfo(audio output INT_MAX)",
         [&] { return component->getBusInfo(Vst::kAudio, Vst::kOutput, INT_MAX, busInfo); }},
        {"getBusInfo(event input 0)", [&] { return component->getBusInfo(Vst::kEvent, Vst::kInput, 0, busInfo); }},
        {"getBusInfo(media type 7)", [&] { return component->getBusInfo(7, Vst::kInput, 0, busInfo); }},
        {"getBusInfo(direction 5)", [&] { return component->getBusInfo(Vst::kAudio, 5, 0, busInfo); }},
        {"activateBus(audio input 1)", [&] { return component->activateBus(Vst::kAudio, Vst::kInput, 1, true); }},
        {"activateBus(audio output -1)", [&] { return component->activateBus(Vst::kAudio, Vst::kOutput, -1, true); }},
        {"activateBus(event input 0)", [&] { return component->activateBus(Vst::kEvent, Vst::kInput, 0, true); }},
        {"getBusArrangement(input 1)",
         [&] { return plugin->processor()->getBusArrangement(Vst::kInput, 1, arrangement); }},
        {"getBusArrangement(output -1)",
         [&] { return plugin->processor()->getBusArrangement(Vst::kOutput, -1, arrangement); }},
        {"getRoutingInfo(audio input 1)", [&] { return component->getRoutingInfo(in, out); }},
        {"factory getClassInfo(-1)", [&] { return plugin->pluginFactory()->getClassInfo(-1, &classInfo); }},
        {"factory getClassInfo(count)", [&] { return plugin->pluginFactory()->getClassInfo(classCount, &classInfo); }},
        {"factory getClassInfo2(INT_MAX)", [&] { return factory2->getClassInfo2(INT_MAX, &classInfo2); }},
        {"factory getClassInfoUnicode(count)", [&] { return factory3->getClassInfoUnicode(classCount, &classInfoW); }},
    };
    // The call text names the failing case, since all cases share this one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), kInvalidArgument) << c.call;

    // The plug-in still answers what it has.
    EXPECT_EQ(controller->getParameterCount(), parameterCount);
    // Count minus 1 is the last valid index, so together with the count cases above each bound is
    // checked on both sides of its edge.
    EXPECT_EQ(controller->getParameterInfo(parameterCount - 1, parameterInfo), kResultOk);
    EXPECT_EQ(controllerUnits->getProgramName(programList.id, 0, text), kResultOk);
    EXPECT_EQ(component->getBusInfo(Vst::kAudio, Vst::kOutput, 0, busInfo), kResultOk);
    EXPECT_EQ(plugin->pluginFactory()->getClassInfo(classCount - 1, &classInfo), kResultOk);
}

// Each stream is refused, the plug-in keeps its state, and nothing it throws or that is thrown at
// it reaches the host.
TEST_P(HostBoundaryTest, BrokenStateStreamsAreRefusedAndChangeNothing)
{
    // Every stream is made from the plug-in's own current state bytes, so the data is valid and
    // only the stream's read behaviour is wrong.
    const struct
    {
        const char* stream;
        std::function<IPtr<IBStream>(const Bytes&)> make;
    } cases[] = {
        {"sized, its read reports a negative count",
         [](const Bytes& bytes) { return rawhost::make<NegativeCount<rawhost::SizedMemoryStream>>(bytes); }},
        {"without a size, its read reports a negative count",
         [](const Bytes& bytes) { return rawhost::make<NegativeCount<rawhost::MemoryStream>>(bytes); }},
        {"sized, its read reports more than it was asked for",
         [](const Bytes& bytes) { return rawhost::make<CountBeyondTheAsked<rawhost::SizedMemoryStream>>(bytes); }},
        {"without a size, its read reports more than it was asked for",
         [](const Bytes& bytes) { return rawhost::make<CountBeyondTheAsked<rawhost::MemoryStream>>(bytes); }},
        {"its read throws", [](const Bytes& bytes) { return rawhost::make<ThrowingRead>(bytes); }},
    };
    for (const auto& c : cases)
    {
        // A fresh plug-in per case, so a partial load in an earlier case cannot hide a change.
        auto plugin = loadWithAChangedValue();
        const auto before = plugin->componentState();
        const auto stream = c.make(before);
        // Any code other than kResultOk counts as a refusal; the state read afterwards must then
        // be byte for byte the state from before.
        EXPECT_NE(plugin->component()->setState(stream), kResultOk) << c.stream;
        EXPECT_EQ(plugin->componentState(), before) << c.stream;
    }
}

// Both streams must be given up on before 16 MiB has been served; since the sized one claims a
// tebibyte, the bound has to come from the plug-in, not from the stream's size.
TEST_P(HostBoundaryTest, EndlessStateStreamsAreRefusedAfterABoundedRead)
{
    auto plugin = loadWithAChangedValue();
    const auto before = plugin->componentState();

    const auto unsized = rawhost::make<EndlessStream>();
    EXPECT_NE(plugin->component()->setState(unsized), kResultOk);
    EXPECT_LT(unsized->served, EndlessStream::cap / 4);

    const auto sized = rawhost::make<EndlessSizedStream>();
    EXPECT_NE(plugin->component()->setState(sized), kResultOk);
    EXPECT_LT(sized->endless.served, EndlessStream::cap / 4);

    // Two refused loads in a row still leave the state bytes as they were.
    EXPECT_EQ(plugin->componentState(), before);
}

// A setup for blocks no host uses is refused before anything changes: the previous setup stays, and
// the plug-in then sounds exactly like one that never saw the request. A block that long is
// refused, and an exception from the host's own objects ends at the plug-in's boundary.
TEST_P(HostBoundaryTest, AbsurdBlockSizesAreRefusedAndThePreviousSetupStays)
{
    // reference is started once and never sees a bad request; plugin is started with the same
    // setup and then stopped, so the absurd setups reach it while it is not processing.
    auto plugin = load();
    auto reference = load();
    ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    ASSERT_EQ(reference->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    plugin->stopProcessing();

    // (1 << 18) + 1 is 262145 samples, one past 2^18; INT_MAX / 2 and INT_MAX lie far beyond it.
    for (const int32 absurd : {INT_MAX, INT_MAX / 2, (1 << 18) + 1})
    {
        // The fields are process mode, sample size, maximum block size and sample rate; only the
        // block size is absurd.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, absurd, rawhost::usualSampleRate};
        EXPECT_EQ(plugin->processor()->setupProcessing(setup), kResultFalse) << absurd;
    }
    // Activation and processing are switched on directly, with no new setupProcessing call, so
    // only the setup made before the refusals can be in force.
    ASSERT_EQ(plugin->component()->setActive(true), kResultOk);
    ASSERT_EQ(plugin->processor()->setProcessing(true), kResultOk);

    AudioBlock block(rawhost::usualBlockSize), referenceBlock(rawhost::usualBlockSize);
    fillSine(block);
    fillSine(referenceBlock);
    // Eight identical blocks must give bit-identical outputs from both plug-ins; any trace of a
    // refused setup would show as a difference.
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_EQ(plugin->process(block), kResultOk);
        ASSERT_EQ(reference->process(referenceBlock), kResultOk);
        EXPECT_TRUE(sameOutput(block, referenceBlock)) << "block " << i;
    }

    // One sample past 2^18, so process itself must refuse the block with kInvalidArgument while
    // processing stays on.
    AudioBlock tooLong((1 << 18) + 1);
    EXPECT_EQ(plugin->process(tooLong), kInvalidArgument);

    // The throwing changes replace the block's own parameter changes; process must fail with a
    // code instead of letting the exception out, and once rewire puts the block's changes back,
    // the next block must process normally.
    const auto throwing = rawhost::make<ThrowingChanges>();
    block.data().inputParameterChanges = throwing;
    EXPECT_NE(plugin->process(block), kResultOk);
    block.rewire();
    EXPECT_EQ(plugin->process(block), kResultOk);

    // Stopping and deactivating must still succeed after all the refused calls.
    EXPECT_EQ(plugin->processor()->setProcessing(false), kResultOk);
    EXPECT_EQ(plugin->component()->setActive(false), kResultOk);
}

// Buses a host names without buffers: a missing input is silence in (the output is what silence
// gives), and a missing output is written nowhere: the host's buffers behind it keep what they
// held; an output channel the host did give is written, with finite samples.
TEST_P(HostBoundaryTest, MissingBuffersAreSilenceInAndNothingIsWrittenWhereNoOutputIs)
{
    // Chooses which check runs on the outputs after each processed block.
    enum class Expect
    {
        silenceIn,        // the output is what silence in gives
        outputsUntouched, // no output reaches the plug-in: both channels keep the host's 7
        firstChannelOnly  // channel 0 is written, finite; the missing channel is not written
    };
    // The first five cases break the input side and the last four the output side; each damage is
    // applied after the buffers are filled, and rewire undoes it before the next block.
    const struct
    {
        const char* wiring;
        std::function<void(Vst::ProcessData&)> damage;
        Expect expect;
    } cases[] = {
        {"no input bus array", [](Vst::ProcessData& data) { data.inputs = nullptr; }, Expect::silenceIn},
        {"no input channel array", [](Vst::ProcessData& data) { data.inputs[0].channelBuffers32 = nullptr; },
         Expect::silenceIn},
        {"a null input channel", [](Vst::ProcessData& data) { data.inputs[0].channelBuffers32[1] = nullptr; },
         Expect::silenceIn},
        {"a negative input channel count", [](Vst::ProcessData& data) { data.inputs[0].numChannels = -2; },
         Expect::silenceIn},
        {"a negative input bus count", [](Vst::ProcessData& data) { data.numInputs = -1; }, Expect::silenceIn},
        {"no output bus array", [](Vst::ProcessData& data) { data.outputs = nullptr; }, Expect::outputsUntouched},
        {"no output channel array", [](Vst::ProcessData& data) { data.outputs[0].channelBuffers32 = nullptr; },
         Expect::outputsUntouched},
        {"a null output channel", [](Vst::ProcessData& data) { data.outputs[0].channelBuffers32[1] = nullptr; },
         Expect::firstChannelOnly},
        {"a negative output channel count", [](Vst::ProcessData& data) { data.outputs[0].numChannels = -2; },
         Expect::outputsUntouched},
    };
    for (const auto& c : cases)
    {
        // Two fresh plug-ins per case, so one case's damage cannot carry into the next.
        auto plugin = load();
        auto reference = load();
        ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
        ASSERT_EQ(reference->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
        // silent is never filled, so it keeps what an AudioBlock holds from construction;
        // reference processes it as the counterpart for silent input.
        AudioBlock block(rawhost::usualBlockSize), silent(rawhost::usualBlockSize);
        for (int i = 0; i < 4; ++i)
        {
            fillSine(block);
            // Every output sample is set to 7.0 before each block, so any write by the plug-in
            // shows as a value other than 7.0.
            for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
                std::fill_n(block.output(channel), rawhost::usualBlockSize, 7.0f);
            c.damage(block.data());
            EXPECT_EQ(plugin->process(block), kResultOk) << c.wiring << ", block " << i;
            // Runs in lockstep with plugin, one block each, so both have the same history when
            // outputs are compared; its result is not checked.
            reference->process(silent);
            // Puts the block's pointers and counts back before its outputs are read through it and
            // before the next block.
            block.rewire();

            const auto untouched = [&](int channel)
            {
                return std::all_of(block.output(channel), block.output(channel) + rawhost::usualBlockSize,
                                   [](float sample) { return sample == 7.0f; });
            };
            switch (c.expect)
            {
                // Both output channels must equal the silent reference bit for bit, so the plug-in
                // must write its outputs just as it would for silent input.
                case Expect::silenceIn: EXPECT_TRUE(sameOutput(block, silent)) << c.wiring << ", block " << i; break;
                case Expect::outputsUntouched:
                    EXPECT_TRUE(untouched(0) && untouched(1)) << c.wiring << ", block " << i;
                    break;
                // With only channel 1's pointer null, channel 1 must keep every 7.0, while channel
                // 0 must be all finite and no longer all 7.0, which shows it was actually written.
                case Expect::firstChannelOnly:
                    EXPECT_TRUE(untouched(1)) << c.wiring << ", block " << i;
                    for (int32 k = 0; k < rawhost::usualBlockSize; ++k)
                        ASSERT_TRUE(std::isfinite(block.output(0)[k])) << c.wiring << ", block " << i;
                    EXPECT_FALSE(untouched(0)) << c.wiring << ", block " << i;
                    break;
            }
        }
    }
}

// Well-formed layouts the plug-in does not support must get kResultFalse and malformed requests
// kInvalidArgument; after each one, input and output bus 0 must still report stereo.
TEST_P(HostBoundaryTest, RefusedBusLayoutsAreRefusedAndTheStereoLayoutStays)
{
    auto stereo = Vst::SpeakerArr::kStereo;
    auto surround = Vst::SpeakerArr::k51;
    Vst::SpeakerArrangement two[] = {stereo, stereo};
    Vst::SpeakerArrangement one[] = {stereo};
    Vst::SpeakerArrangement wide[] = {surround};
    const struct
    {
        const char* layout;
        Vst::SpeakerArrangement* inputs;
        int32 numIns;
        Vst::SpeakerArrangement* outputs;
        int32 numOuts;
        tresult expected;
    } cases[] = {
        {"two stereo inputs (a side-chain)", two, 2, one, 1, kResultFalse},
        {"two stereo outputs", one, 1, two, 2, kResultFalse},
        {"5.1 in and out", wide, 1, wide, 1, kResultFalse},
        {"a negative input count", one, -1, one, 1, kInvalidArgument},
        {"no input array", nullptr, 1, one, 1, kInvalidArgument},
        {"no output array", one, 1, nullptr, 1, kInvalidArgument},
    };
    // One plug-in takes all six requests in turn, so each refusal is checked against what the
    // earlier refusals left.
    auto plugin = load();
    for (const auto& c : cases)
    {
        EXPECT_EQ(plugin->processor()->setBusArrangements(c.inputs, c.numIns, c.outputs, c.numOuts), c.expected)
            << c.layout;
        for (auto direction : {Vst::kInput, Vst::kOutput})
        {
            Vst::SpeakerArrangement arrangement = 0;
            ASSERT_EQ(plugin->processor()->getBusArrangement(direction, 0, arrangement), kResultOk) << c.layout;
            EXPECT_EQ(arrangement, stereo) << c.layout << ", direction " << direction;
        }
    }

    // After all the refusals the plug-in must still process stereo: four sine blocks, and the last
    // block's peak must exceed 0.01 on both channels.
    ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    AudioBlock block(rawhost::usualBlockSize);
    for (int i = 0; i < 4; ++i)
    {
        fillSine(block);
        ASSERT_EQ(plugin->process(block), kResultOk);
    }
    for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
        EXPECT_GT(peak(block, channel), 0.01f) << "channel " << channel;
}

// A host's text for a value: a finite number is held to the range, anything else is refused; the
// texts the plug-in itself gives for values read back as those values.
TEST_P(HostBoundaryTest, ParameterTextThatIsNoFiniteNumberIsRefused)
{
    // For Input Level the expected value is the number in the text held to 0..1: "2" gives 1.0,
    // "-1" gives 0.0, and "1e-400", which underflows, gives 0.0. Spaces around a number are
    // accepted; trailing letters, hex notation, non-finite values, an exponent too large to parse
    // and the empty text are refused. Pedal Bypass maps On to 1.0 and Off to 0.0.
    const struct
    {
        const char* title;
        const char16_t* text;
        bool accepted;
        Vst::ParamValue value;
    } cases[] = {
        {"Input Level", u"0.25", true, 0.25},   {"Input Level", u" 0.75 ", true, 0.75},
        {"Input Level", u"2", true, 1.0},       {"Input Level", u"-1", true, 0.0},
        {"Input Level", u"1e-400", true, 0.0},  {"Input Level", u"nan", false, 0.0},
        {"Input Level", u"-nan", false, 0.0},   {"Input Level", u"inf", false, 0.0},
        {"Input Level", u"-inf", false, 0.0},   {"Input Level", u"5e2147483648", false, 0.0},
        {"Input Level", u"0x1p-1", false, 0.0}, {"Input Level", u"abc", false, 0.0},
        {"Input Level", u"0.5abc", false, 0.0}, {"Input Level", u"", false, 0.0},
        {"Pedal Bypass", u"On", true, 1.0},     {"Pedal Bypass", u"Off", true, 0.0},
    };
    auto plugin = load();
    auto* controller = plugin->controller();
    for (const auto& c : cases)
    {
        std::u16string text = c.text;
        // -7.0 lies outside 0..1, so an accepted text that left value unwritten would fail the
        // near check.
        Vst::ParamValue value = -7.0;
        const auto result = controller->getParamValueByString(plugin->parameterId(c.title), text.data(), value);
        // Each UTF-16 unit is narrowed to a char, which keeps the ASCII texts of the table
        // readable in failure messages.
        const auto name = std::string(c.title) + " \"" + std::string(text.begin(), text.end()) + "\"";
        if (c.accepted)
        {
            EXPECT_EQ(result, kResultOk) << name;
            EXPECT_NEAR(value, c.value, 1e-6) << name;
        }
        else
            EXPECT_NE(result, kResultOk) << name;
    }

    // Each parameter's own text for 0, 0.3 and 1 must parse back; for a parameter with stepCount 1
    // the expectation is rounded, so its text for 0.3 must read back as 0.
    for (const auto& info : plugin->parameters())
        for (const Vst::ParamValue value : {0.0, 0.3, 1.0})
        {
            Vst::String128 text{};
            ASSERT_EQ(controller->getParamStringByValue(info.id, value, text), kResultOk);
            Vst::ParamValue back = -7.0;
            EXPECT_EQ(controller->getParamValueByString(info.id, text, back), kResultOk) << rawhost::toUtf8(text);
            EXPECT_NEAR(back, info.stepCount == 1 ? std::round(value) : value, 1e-6) << rawhost::toUtf8(text);
        }
}

// 64-bit processing is not offered; 64-bit buffers sent anyway are neither read nor taken for
// 32-bit ones: the block is refused with silence in every output, and the next 32-bit block runs.
TEST_P(HostBoundaryTest, SixtyFourBitBlocksAfterTheHostWasRefusedGetSilence)
{
    auto plugin = load();
    // 64-bit is refused both when asked about and when a setup demands it; the 32-bit start that
    // follows is the setup actually in force.
    EXPECT_EQ(plugin->processor()->canProcessSampleSize(Vst::kSample64), kResultFalse);
    Vst::ProcessSetup doubleSetup{Vst::kRealtime, Vst::kSample64, rawhost::usualBlockSize, rawhost::usualSampleRate};
    EXPECT_EQ(plugin->processor()->setupProcessing(doubleSetup), kResultFalse);
    ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);

    // The inputs hold 0.5 * sin(0.05 * i), and the outputs are refilled with 123.0 before each
    // block, so a 0.0 can only come from the plug-in writing it.
    std::vector<double> inputs[rawhost::stereoChannels], outputs[rawhost::stereoChannels];
    double* inputPointers[rawhost::stereoChannels];
    double* outputPointers[rawhost::stereoChannels];
    for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
    {
        inputs[channel].resize(rawhost::usualBlockSize);
        for (int32 i = 0; i < rawhost::usualBlockSize; ++i)
            inputs[channel][(size_t) i] = 0.5 * std::sin(0.05 * i);
        inputPointers[channel] = inputs[channel].data();
    }

    AudioBlock block(rawhost::usualBlockSize);
    for (int i = 0; i < 4; ++i)
    {
        for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
        {
            outputs[channel].assign(rawhost::usualBlockSize, 123.0);
            outputPointers[channel] = outputs[channel].data();
        }
        auto& data = block.data();
        // channelBuffers32 and channelBuffers64 share a union in AudioBusBuffers, so these
        // assignments replace the block's 32-bit channel pointers; rewire at the end of each pass
        // restores them.
        data.symbolicSampleSize = Vst::kSample64;
        data.inputs[0].channelBuffers64 = inputPointers;
        data.outputs[0].channelBuffers64 = outputPointers;
        // The block must come back kResultFalse, with silenceFlags 3, the bits for channels 0 and
        // 1, and every 64-bit output sample exactly 0.0.
        EXPECT_EQ(plugin->process(block), kResultFalse) << "block " << i;
        EXPECT_EQ(data.outputs[0].silenceFlags, 3u) << "block " << i;
        for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
            EXPECT_EQ(std::count(outputs[channel].begin(), outputs[channel].end(), 0.0), rawhost::usualBlockSize)
                << "block " << i << ", channel " << channel;
        block.rewire();
    }

    // 32-bit processing must then resume: after four sine blocks channel 0 must peak above 0.01.
    fillSine(block);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(plugin->process(block), kResultOk);
    EXPECT_GT(peak(block, 0), 0.01f);
}

// Each built plug-in name becomes the test-name suffix, so it must consist only of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Bundles, HostBoundaryTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });
