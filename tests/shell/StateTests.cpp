/*
 * Tests how the processor saves its parameters into a state chunk and loads them back. A chunk is
 * a 4-byte magic word, a 4-byte little-endian length, the XML text and a trailing zero byte. The
 * fixture prepares one processor at 48 kHz with 8-sample blocks. Cached values are read back
 * through the recording pedal's last process call, because a chunk can change the parameter tree
 * without reaching what the pedal sees. Loading must change nothing for rejected chunks, clamp or
 * default damaged values, and save back the exact bytes of a chunk the plug-in wrote.
 */
#include "ShellTestSupport.h"

#include <cstring>
#include <limits>

using namespace stompvault;

namespace
{
juce::MemoryBlock chunkFromText(const std::string& xml, int lengthField)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt(lengthField);
    out.write(xml.data(), xml.size());
    // Trailing zero byte, counted in the 9 bytes of framing but not in the length field.
    out.writeByte(0);
    out.flush();
    return block;
}

// Wraps params in the same declaration and attributes the plug-in writes, with the root and
// parameters tag names chosen by the caller.
std::string stateXml(const std::string& rootTag, const std::string& parametersTag, const std::string& params)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + " format=\"2\" version=\"1.3.1\"><"
        + parametersTag + ">" + params + "</" + parametersTag + "></" + rootTag + ">";
}

class StateTest : public ::testing::Test
{
protected:
    StateTest() : processor(distortionTestConfiguration())
    {
        processor.setRateAndBufferSizeDetails(48000.0, 8);
        processor.prepareToPlay(48000.0, 8);
    }

    // Normalized parameter value as held by the parameter tree.
    float value(const char* id) { return processor.parameters.getParameter(id)->getValue(); }

    // What the pedal receives in the next block tells us the cached values.
    RecordedProcessCall nextBlock()
    {
        // One channel of 8 samples at 1.0, so each recorded input sample equals the input gain
        // applied.
        auto buffer = constantBuffer(1, 8, 1.0f);
        process(processor, buffer);
        return RecordingPedal::all().at(0)->processes.back();
    }

    ZelvoksAudioProcessor processor;
};
} // namespace

TEST_F(StateTest, ChunkBytesAreExactlyTheDocumentedLayout)
{
    setParameter(processor, "pslider2", 0.25f);
    juce::MemoryBlock chunk;
    // 26 bytes of junk must be replaced, not appended to; the exact size check below would catch a
    // leftover prefix.
    chunk.append("junk that must be replaced", 26);
    processor.getStateInformation(chunk);

    const std::string expectedXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZelvoksState format=\"2\" version=\"1.3.1\"><Parameters>"
        "<PARAM id=\"inlevel\" value=\"0.5\"/><PARAM id=\"outlevel\" value=\"0.5\"/>"
        "<PARAM id=\"pbutton0\" value=\"0.0\"/><PARAM id=\"pbypass\" value=\"0.0\"/>"
        "<PARAM id=\"pslider0\" value=\"0.5\"/><PARAM id=\"pslider1\" value=\"0.5\"/>"
        "<PARAM id=\"pslider2\" value=\"0.25\"/><PARAM id=\"pslider3\" value=\"0.5\"/>"
        "<PARAM id=\"pslider4\" value=\"0.5\"/></Parameters></ZelvoksState>";

    // 9 bytes of framing: 4 magic bytes, 4 length bytes and the closing zero.
    ASSERT_EQ(chunk.getSize(), expectedXml.size() + 9);
    const auto* bytes = static_cast<const unsigned char*>(chunk.getData());
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    const uint32_t length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    EXPECT_EQ(length, chunk.getSize() - 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8), length), expectedXml);
    EXPECT_EQ(bytes[8 + length], 0);
}

TEST_F(StateTest, RoundTripRestoresParametersAndCachedValues)
{
    setParameter(processor, "inlevel", 0.8f);
    setParameter(processor, "pbypass", 1.0f);
    setParameter(processor, "pslider4", 0.125f);
    setParameter(processor, "pbutton0", 1.0f);
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);

    ZelvoksAudioProcessor second(distortionTestConfiguration());
    second.prepareToPlay(48000.0, 8);
    second.setStateInformation(chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ(second.parameters.getParameter("inlevel")->getValue(), 0.8f);
    // Exact comparison, because the bypass value can only be 0 or 1.
    EXPECT_EQ(second.parameters.getParameter("pbypass")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(second.parameters.getParameter("pslider4")->getValue(), 0.125f);

    // Cached values follow, and the loaded level applies without a ramp.
    setParameter(second, "pbypass", 0.0f);
    auto buffer = constantBuffer(2, 8, 1.0f);
    process(second, buffer);
    auto& pedal = *RecordingPedal::all().at(2);
    ASSERT_EQ(pedal.processes.size(), 1u);
    // A constant 1.0 input arrives scaled by 1.5 times the normalized level, so 0.8 gives 1.2. The
    // first and last samples are equal, which shows that the loaded level applies without a ramp.
    EXPECT_FLOAT_EQ(pedal.processes[0].input[0], 0.8f * 1.5f);
    EXPECT_FLOAT_EQ(pedal.processes[0].input[7], 0.8f * 1.5f);
    EXPECT_FLOAT_EQ(pedal.processes[0].sliders[4], 0.125f);
    EXPECT_TRUE(pedal.processes[0].button);
}

TEST_F(StateTest, ForeignFormatOrVersionAndRootTagCaseStillLoad)
{
    const std::string params = "<PARAM id=\"pslider0\" value=\"0.75\"/>";
    for (const auto& xml :
         {stateXml("ZelvoksState", "Parameters", params), stateXml("zelvoksstate", "Parameters", params)})
    {
        setParameter(processor, "pslider0", 0.5f);
        // Turns both variants into a foreign format number. The second variant also has an
        // all-lowercase root tag, and both must still load.
        const auto text = juce::String(xml).replace("format=\"2\"", "format=\"9\"").toStdString();
        auto chunk = chunkFromText(text, (int) text.size());
        processor.setStateInformation(chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ(value("pslider0"), 0.75f) << xml;
    }
}

TEST_F(StateTest, MalformedChunksChangeNothing)
{
    setParameter(processor, "pslider1", 0.3f);
    const std::string goodParams = "<PARAM id=\"pslider1\" value=\"0.9\"/>";
    const std::string good = stateXml("ZelvoksState", "Parameters", goodParams);

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    std::vector<Case> cases;
    // The header alone: it claims 5 bytes of text, but none follow.
    cases.push_back({"eight bytes", juce::MemoryBlock("VC2!\x05\0\0\0", 8)});
    cases.push_back({"empty", juce::MemoryBlock()});
    {
        auto chunk = chunkFromText(good, (int) good.size());
        // Corrupts the first magic byte and leaves everything else valid.
        static_cast<char*>(chunk.getData())[0] = 'X';
        cases.push_back({"wrong magic", chunk});
    }
    cases.push_back({"length 0", chunkFromText(good, 0)});
    cases.push_back({"length negative", chunkFromText(good, -5)});
    // Read as a signed int, this length is negative even though its low bits are small.
    cases.push_back({"length top bit", chunkFromText(good, (int) 0x80000010u)});
    // Only 45 characters of the text are present, while the length field claims the whole
    // document.
    cases.push_back({"length beyond data, cut text", chunkFromText(good.substr(0, 45), (int) good.size())});
    cases.push_back({"not xml", chunkFromText("this is not xml", 15)});
    auto whole = [](const std::string& text) { return chunkFromText(text, (int) text.size()); };
    cases.push_back({"other root tag", whole(stateXml("OtherState", "Parameters", goodParams))});
    // Unlike the root tag, the parameters tag must match in case.
    cases.push_back({"parameters in lower case", whole(stateXml("ZelvoksState", "parameters", goodParams))});
    cases.push_back({"no parameters child", whole("<ZelvoksState format=\"2\"/>")});

    for (auto& c : cases)
    {
        processor.setStateInformation(c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_FLOAT_EQ(value("pslider1"), 0.3f) << c.what;
        // The pedal's cached slider must also keep its old value, not only the tree.
        EXPECT_FLOAT_EQ(nextBlock().sliders[1], 0.3f) << c.what;
    }
}

// Only a chunk that parses re-reads the cached values; one that does not leaves a pending level
// change to ramp in the next block.
TEST_F(StateTest, OnlyAParsedChunkReReadsTheCachedValues)
{
    const std::string other = stateXml("OtherState", "Parameters", "");
    const std::pair<juce::MemoryBlock, bool> cases[] = {
        {chunkFromText(other, 0), false},                 // length 0: no XML at all
        {chunkFromText(other, (int) other.size()), true}, // parsed, foreign root: re-read
    };
    for (const auto& [chunk, reReads] : cases)
    {
        setParameter(processor, "inlevel", 0.5f);
        // Runs one block so that the level settles at 0.5 before the pending change to 1.0.
        nextBlock();
        setParameter(processor, "inlevel", 1.0f);
        processor.setStateInformation(chunk.getData(), (int) chunk.getSize());
        const auto call = nextBlock();
        // Re-read: the new level at once. Not re-read: the ramp 0.75 + 0.09375 k over the 8 samples.
        EXPECT_EQ(call.input.front(), reReads ? 1.5f : 0.75f) << reReads;
        // The ramp goes from 0.75 toward 1.5 in steps of 0.75 / 8 = 0.09375, so sample 7 is 0.75 +
        // 7 × 0.09375 = 1.40625, one step short of the target.
        EXPECT_EQ(call.input.back(), reReads ? 1.5f : 1.40625f) << reReads;
    }
}

TEST_F(StateTest, LengthBeyondDataStillLoadsWhenTheTextParses)
{
    const std::string xml = stateXml("ZelvoksState", "Parameters", "<PARAM id=\"pslider1\" value=\"0.9\"/>");
    // The length overstates the data by 1000 bytes. Unlike the cut text case, the text that is
    // present is complete and parses, so it loads.
    auto chunk = chunkFromText(xml, (int) xml.size() + 1000);
    processor.setStateInformation(chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ(value("pslider1"), 0.9f);
}

TEST_F(StateTest, NonFiniteStoredValuesLoadAsDefaults)
{
    const std::string xml = stateXml("ZelvoksState", "Parameters",
                                     "<PARAM id=\"pslider0\" value=\"nan\"/><PARAM id=\"pslider1\" value=\"inf\"/>"
                                     "<PARAM id=\"pbypass\" value=\"nan\"/><PARAM id=\"pslider2\" value=\"0.2\"/>");
    setParameter(processor, "pslider0", 0.9f);
    auto chunk = chunkFromText(xml, (int) xml.size());
    processor.setStateInformation(chunk.getData(), (int) chunk.getSize());
    // NaN and infinity fall back to the default: 0.5 for sliders and 0.0 for bypass. This holds
    // even though pslider0 was set to 0.9 before the load.
    EXPECT_FLOAT_EQ(value("pslider0"), 0.5f);
    EXPECT_FLOAT_EQ(value("pslider1"), 0.5f);
    EXPECT_FLOAT_EQ(value("pbypass"), 0.0f);
    EXPECT_FLOAT_EQ(value("pslider2"), 0.2f);
    const auto call = nextBlock();
    EXPECT_FLOAT_EQ(call.sliders[0], 0.5f);
    EXPECT_FLOAT_EQ(call.sliders[2], 0.2f);
}

TEST(StateAcrossPlugins, PhaserChunkLoadsIntoPhaser)
{
    ZelvoksAudioProcessor phaser(phaserTestConfiguration());
    setParameter(phaser, "pslider3", 0.1f);
    juce::MemoryBlock chunk;
    phaser.getStateInformation(chunk);
    // Skips the 8-byte header and drops the trailing zero to get the bare XML.
    const std::string text(static_cast<const char*>(chunk.getData()) + 8, chunk.getSize() - 9);
    // The phaser configuration has no button parameter, so none is saved.
    EXPECT_EQ(text.find("pbutton0"), std::string::npos);

    ZelvoksAudioProcessor other(phaserTestConfiguration());
    other.setStateInformation(chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ(other.parameters.getParameter("pslider3")->getValue(), 0.1f);
}

// Texts the XML parser must never see: they leave the state unchanged (the parser used to overflow
// its stack on deep nesting and read past its buffer on some invalid UTF-8).
TEST_F(StateTest, ImplausibleTextsChangeNothing)
{
    setParameter(processor, "pslider1", 0.3f);
    const std::string params = "<PARAM id=\"pslider1\" value=\"0.9\"/>";
    std::string deep;
    // 200000 unclosed levels, far past the depth any of the plug-ins' own chunks can reach.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    const std::string cases[] = {
        stateXml("ZelvoksState", "Parameters", params + deep),
        stateXml("ZelvoksState", "Parameters", params) + "\xf0",
        stateXml("ZelvoksState", "Parameters", params + "<!-- comment -->"),
    };
    for (const auto& text : cases)
    {
        auto chunk = chunkFromText(text, (int) text.size());
        processor.setStateInformation(chunk.getData(), (int) chunk.getSize());
        // Labels each case by its tail, since the deep case is hundreds of kilobytes long.
        EXPECT_FLOAT_EQ(value("pslider1"), 0.3f) << text.substr(text.size() - 40);
    }
}

// A damaged chunk sets the live parameters and the tree alike, so that the next save holds only
// this plug-in's parameters, once each, with finite values in range.
TEST_F(StateTest, DamagedValuesAreNotWrittenBack)
{
    // Expected outcomes: an empty value, a NaN, a non-number and a missing value each give the
    // default. Out-of-range values clamp, so 2 gives 1.0, -1 gives 0.0 and 1e39 gives 1.0. The
    // button value 0.7 becomes 1.0. The unknown id and the OTHER element are dropped, and the
    // later pslider1 entry wins over the earlier one.
    const std::string xml = stateXml(
        "ZelvoksState", "Parameters",
        "<PARAM id=\"inlevel\" value=\"\"/><PARAM id=\"outlevel\" value=\"2\"/><PARAM id=\"pbutton0\" value=\"0.7\"/>"
        "<PARAM id=\"pbypass\" value=\"nan\"/><PARAM id=\"unknown7\" value=\"0.1\"/>"
        "<PARAM id=\"pslider0\" value=\"-1\" extra=\"x\"/><PARAM id=\"pslider1\" value=\"0.25\"/>"
        "<OTHER id=\"pslider2\" value=\"0.9\"/><PARAM id=\"pslider2\" value=\"abc\"/>"
        "<PARAM id=\"pslider3\" value=\"1e39\"><child/></PARAM><PARAM id=\"pslider4\"/>"
        "<PARAM id=\"pslider1\" value=\"0.75\"/>");
    setParameter(processor, "pslider4", 0.9f);
    // Set before loading to show that pslider2's unparsable value falls back to its default rather
    // than keeping 0.9; pslider4 likewise.
    setParameter(processor, "pslider2", 0.9f);
    auto chunk = chunkFromText(xml, (int) xml.size());
    processor.setStateInformation(chunk.getData(), (int) chunk.getSize());

    const std::pair<const char*, float> expected[] = {
        {"inlevel", 0.5f},   {"outlevel", 1.0f}, {"pbutton0", 1.0f}, {"pbypass", 0.0f},  {"pslider0", 0.0f},
        {"pslider1", 0.75f}, {"pslider2", 0.5f}, {"pslider3", 1.0f}, {"pslider4", 0.5f},
    };
    for (const auto& [id, v] : expected)
        EXPECT_FLOAT_EQ(value(id), v) << id;

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const std::string text(static_cast<const char*>(saved.getData()) + 8, saved.getSize() - 9);
    // The saved order follows the loaded text: pslider1 appears once, where its last occurrence
    // stood. The unknown id and the OTHER element are gone.
    EXPECT_EQ(text,
              stateXml("ZelvoksState", "Parameters",
                       "<PARAM id=\"inlevel\" value=\"0.5\"/><PARAM id=\"outlevel\" value=\"1.0\"/>"
                       "<PARAM id=\"pbutton0\" value=\"1.0\"/><PARAM id=\"pbypass\" value=\"0.0\"/>"
                       "<PARAM id=\"pslider0\" value=\"0.0\"/><PARAM id=\"pslider2\" value=\"0.5\"/>"
                       "<PARAM id=\"pslider3\" value=\"1.0\"/><PARAM id=\"pslider4\" value=\"0.5\"/>"
                       "<PARAM id=\"pslider1\" value=\"0.75\"/>"));
}

// A chunk the plug-in wrote comes back byte for byte after a load, values kept as they were written.
TEST_F(StateTest, AValidChunkSavesBackByteForByte)
{
    // A value with many digits checks that formatting and parsing round-trip without changing a
    // byte.
    setParameter(processor, "pslider2", 0.123456f);
    setParameter(processor, "pbutton0", 1.0f);
    juce::MemoryBlock first;
    processor.getStateInformation(first);

    ZelvoksAudioProcessor other(distortionTestConfiguration());
    other.setStateInformation(first.getData(), (int) first.getSize());
    juce::MemoryBlock second;
    other.getStateInformation(second);
    EXPECT_EQ(second, first);
}
