// Feeds every built plug-in bundle, through JUCE's VST3 hosting and the plug-in's VST3 client,
// thousands of damaged, crafted and random state chunks and hostile parameter values, as a damaged
// project, a crafted preset or a misbehaving host would. After each one the plug-in must still have
// every parameter finite and in range, process to finite output and save only its own parameters
// with sound values; from time to time a valid chunk must still restore exactly (same values,
// sample-identical output). Seeded: a failure names its seed and case, and
// STOMPVAULT_FUZZ_SEED=<seed> replays the run.
#include "BuiltBundles.h"
#include "JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace stompvault;

namespace
{
// Fuzzes the state loading of each built plug-in through a gtest fixture that takes one plug-in
// name per instance. StateFuzzTest loads that bundle with JUCE's VST3PluginFormat, prepares it for
// stereo at a fixed rate and block size, and builds a fixed two-sine input. The main test saves a
// reference component chunk and passes it, with the plug-in's saved parameter IDs and a seed, to
// ChunkFactory. Each generated chunk is wrapped in the host's XML state, loaded, and judged by
// soundnessProblem; at intervals the reference is reloaded and compared. The other tests check
// number parsing of one parameter, hostile values set directly, and blocks longer than announced.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

// Upper bound only: the fuzz loop also ends once five cases have failed.
constexpr int casesPerPlugin = 3000;
// With 3000 cases this reloads the reference after cases 499, 999, … 2999, six times per plug-in
// when no early stop occurs.
constexpr int casesBetweenExactChecks = 500;
constexpr double sampleRate = 48000.0;
// The largest block announced to the plug-in; BlocksLongerThanAnnouncedAreProcessed deliberately
// exceeds it.
constexpr int blockSize = 256;

using Bytes = std::vector<std::uint8_t>;

// Reads the seed as decimal text from the environment; strtoull gives 0 for text with no leading
// digits, so such a value runs seed 0 rather than the default.
std::uint64_t fuzzSeed()
{
    if (const char* text = std::getenv("STOMPVAULT_FUZZ_SEED"))
        return std::strtoull(text, nullptr, 10);
    // A fixed default keeps runs without the variable repeatable.
    return 20261213;
}

Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Writes the low count bytes of value, least significant first: 0x1234 with count 4 gives 34 12 00
// 00.
void appendLittleEndian(Bytes& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The hosted instance's state is the host's own XML around the component's chunk: the component
// chunk is what the plug-in's VST3 client reads in setState.
juce::MemoryBlock hostStateAround(const Bytes& componentChunk)
{
    // The chunk goes base64-encoded into an IComponent child, and copyXmlToBinary wraps the XML in
    // JUCE's binary form, which the hosted instance's setStateInformation reads back.
    juce::XmlElement state("VST3PluginState");
    juce::MemoryBlock raw(componentChunk.data(), componentChunk.size());
    state.createNewChildElement("IComponent")->addTextElement(raw.toBase64Encoding());
    juce::MemoryBlock host;
    juce::AudioProcessor::copyXmlToBinary(state, host);
    return host;
}

// Reverses hostStateAround on the instance's saved state; returns an empty chunk when the state
// does not parse or has no IComponent child.
Bytes componentChunkOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock host;
    instance.getStateInformation(host);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(host.getData(), (int) host.getSize());
    juce::MemoryBlock raw;
    if (xml != nullptr)
        if (auto* component = xml->getChildByName("IComponent"))
            raw.fromBase64Encoding(component->getAllSubText());
    return toBytes(raw);
}

// The plug-in's own chunk ("VC2!", length, XML text, zero) at the front of a component chunk, and
// the client's private trailer behind it.
struct SplitChunk
{
    Bytes plugin;
    Bytes trailer;
};

// Reads the 32-bit little-endian text length from bytes 4 to 7; the plug-in part is 4 header
// bytes, 4 length bytes, the text and one zero, so length 100 gives a 109-byte plug-in part and
// the rest is trailer. The end is clamped to the chunk size, so a lying length cannot reach past
// it; chunks under 8 bytes are returned whole as the plug-in part.
SplitChunk split(const Bytes& component)
{
    if (component.size() < 8)
        return {component, {}};
    const std::uint32_t length =
        component[4] | (component[5] << 8) | (component[6] << 16) | ((std::uint32_t) component[7] << 24);
    const auto end = component.begin() + (long) std::min(component.size(), (size_t) length + 9);
    return {Bytes(component.begin(), end), Bytes(end, component.end())};
}

// The length field counts the text without its terminating zero, matching the length + 9 that
// split expects.
Bytes pluginChunkFromText(const std::string& text)
{
    Bytes chunk = toBytes("VC2!");
    appendLittleEndian(chunk, text.size(), 4);
    append(chunk, toBytes(text));
    chunk.push_back(0);
    return chunk;
}

// Wraps PARAM entries in a fixed XML declaration and root whose Parameters child is what savedXml
// and soundnessProblem look for.
std::string stateText(const std::string& parameters)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZelvoksState format=\"2\" version=\"1.3.1\"><Parameters>"
        + parameters + "</Parameters></ZelvoksState>";
}

// Builds the inputs: each generator returns a component chunk.
class ChunkFactory
{
public:
    // The valid chunk is split once here; because all generators draw from one seeded mt19937_64,
    // the same seed, chunk and IDs replay the same case sequence.
    ChunkFactory(std::uint64_t seed, Bytes validChunk, std::vector<std::string> ids)
            : random(seed), valid(std::move(validChunk)), parts(split(valid)), parameterIDs(std::move(ids))
    {
    }

    Bytes next(std::string& kind)
    {
        // Twelve generators, each picked with equal chance; kind receives the label so a failure
        // can name its case type.
        static const std::vector<std::pair<const char*, Bytes (ChunkFactory::*)()>> generators{
            {"random bytes", &ChunkFactory::randomBytes},
            {"truncated", &ChunkFactory::truncated},
            {"mutated", &ChunkFactory::mutated},
            {"mutated text", &ChunkFactory::mutatedText},
            {"lying text length", &ChunkFactory::lyingTextLength},
            {"lying trailer size", &ChunkFactory::lyingTrailerSize},
            {"crafted private tree", &ChunkFactory::craftedPrivateTree},
            {"deep nesting", &ChunkFactory::deepNesting},
            {"invalid UTF-8", &ChunkFactory::invalidUtf8},
            {"odd values", &ChunkFactory::oddValues},
            {"number texts", &ChunkFactory::numberTexts},
            {"foreign headers", &ChunkFactory::foreignHeaders},
        };
        const auto& generator = generators[pick(generators.size())];
        kind = generator.first;
        return (this->*generator.second)();
    }

private:
    // Uniform over 0 … count − 1; callers pass at least 1, often size + 1 so the end position is
    // included.
    size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(pick(256)); }
    // True for percent values out of 100: chance(30) holds when pick(100) lands in 0 … 29.
    bool chance(int percent) { return (int) pick(100) < percent; }

    // Length is 0 … maxLength inclusive, so an empty run is possible.
    Bytes randomRun(size_t maxLength)
    {
        Bytes run(pick(maxLength + 1));
        for (auto& b : run)
            b = byte();
        return run;
    }

    // Half the time starts with the plug-in chunk's header text and 30% of the time ends with the
    // trailer's marker text; one case in ten draws up to 20000 random bytes instead of 600.
    Bytes randomBytes()
    {
        Bytes bytes;
        if (chance(50))
            append(bytes, toBytes("VC2!"));
        append(bytes, randomRun(chance(10) ? 20000 : 600));
        if (chance(30))
            append(bytes, toBytes("JUCEPrivateData"));
        return bytes;
    }

    // A prefix of 0 … size bytes, so both the empty chunk and the complete valid chunk can occur.
    Bytes truncated() { return Bytes(valid.begin(), valid.begin() + (long) pick(valid.size() + 1)); }

    // Bit flips, inserted, deleted and duplicated ranges, one to four of them.
    void mutate(Bytes& bytes)
    {
        const int operations = 1 + (int) pick(4);
        for (int op = 0; op < operations; ++op)
        {
            const size_t size = bytes.size();
            const size_t at = pick(size + 1);
            // at is 0 … size and length is capped at size − at, so the erase and copy ranges stay
            // inside the buffer; usually up to 15 bytes, one time in five up to the whole buffer.
            const size_t length = std::min(size - at, pick(chance(20) ? size + 1 : 16));
            switch (pick(4))
            {
                case 0:
                    // A bit flip needs at least one byte; on an empty buffer this operation does
                    // nothing.
                    if (size > 0)
                        bytes[pick(size)] ^= static_cast<std::uint8_t>(1u << pick(8));
                    break;
                case 1:
                {
                    const auto run = randomRun(64);
                    bytes.insert(bytes.begin() + (long) at, run.begin(), run.end());
                    break;
                }
                case 2: bytes.erase(bytes.begin() + (long) at, bytes.begin() + (long) (at + length)); break;
                // Duplicates [at, at + length) and inserts the copy at an independent position in
                // 0 … size, valid because size was read before this operation.
                default:
                {
                    const Bytes copy(bytes.begin() + (long) at, bytes.begin() + (long) (at + length));
                    bytes.insert(bytes.begin() + (long) pick(size + 1), copy.begin(), copy.end());
                    break;
                }
            }
        }
    }

    // Mutates the whole chunk, so header, length field and trailer can all be damaged.
    Bytes mutated()
    {
        Bytes bytes = valid;
        mutate(bytes);
        return bytes;
    }

    // Mutations of the XML text alone, inside a consistent chunk and trailer, so that they reach
    // the parser.
    Bytes mutatedText()
    {
        // Takes the XML text between the 8-byte header and the trailing zero.
        std::string text(parts.plugin.begin() + 8, parts.plugin.end() - 1);
        Bytes textBytes = toBytes(text);
        mutate(textBytes);
        // Rebuilding the chunk makes the length field agree with the mutated text.
        Bytes chunk = pluginChunkFromText(std::string(textBytes.begin(), textBytes.end()));
        append(chunk, parts.trailer);
        return chunk;
    }

    Bytes lyingTextLength()
    {
        Bytes bytes = valid;
        static const std::uint32_t lies[] = {0, 1, 8, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000};
        // Half the time one of the listed edge values, otherwise the low 32 bits of a random
        // 64-bit draw.
        const std::uint32_t lie = chance(50) ? lies[pick(std::size(lies))] : static_cast<std::uint32_t>(random());
        for (int i = 0; i < 4; ++i)
            bytes[4 + (size_t) i] = static_cast<std::uint8_t>(lie >> (8 * i));
        return bytes;
    }

    // The 64-bit size in front of the private trailer's marker, replaced by a lie.
    Bytes lyingTrailerSize()
    {
        Bytes bytes = valid;
        // The last 15 bytes are the trailer's marker text and the 8 before them its size, the same
        // layout craftedPrivateTree writes; for a 300-byte chunk the size starts at byte 277.
        const size_t sizeAt = bytes.size() - 15 - 8;
        const std::uint64_t total = bytes.size();
        // Sizes equal to, just around and far beyond the chunk's length, the sign bit, a random
        // 64-bit value and a random value up to total + 63.
        const std::uint64_t lies[] = {
            total,           total - 22,    total - 23,
            total + 1,       ~0ull,         ~0ull - 22,
            1ull << 63,      0x7fffffffull, static_cast<std::uint64_t>(random()) << 32 | random(),
            pick(total + 64)};
        const auto lie = lies[pick(std::size(lies))];
        for (int i = 0; i < 8; ++i)
            bytes[sizeAt + (size_t) i] = static_cast<std::uint8_t>(lie >> (8 * i));
        return bytes;
    }

    // A private tree of the client's binary form that claims absurd counts or sizes.
    Bytes craftedPrivateTree()
    {
        // Writes a count byte of 4 with bit 0x80 as the sign flag, followed by four little-endian
        // value bytes.
        auto compressed = [](Bytes& out, std::uint32_t value, bool negative)
        {
            out.push_back(static_cast<std::uint8_t>(4 | (negative ? 0x80 : 0)));
            appendLittleEndian(out, value, 4);
        };
        // The tree starts with the marker text and a zero terminator.
        Bytes tree = toBytes("JUCEPrivateData");
        tree.push_back(0);
        const std::uint32_t huge = chance(50) ? 0x7fffffffu : static_cast<std::uint32_t>(random());
        switch (pick(5))
        {
            case 0: compressed(tree, huge, false); break; // billions of properties
            case 1:
                tree.push_back(0);
                compressed(tree, huge, false);
                break; // billions of children
            case 2:    // a huge binary value
                tree.push_back(1);
                append(tree, toBytes("Bypass"));
                tree.push_back(0);
                compressed(tree, huge, false);
                tree.push_back(8);
                break;
            case 3: // a huge array
                tree.push_back(1);
                append(tree, toBytes("Bypass"));
                tree.push_back(0);
                tree.push_back(1);
                tree.push_back(2);
                tree.push_back(7);
                compressed(tree, huge, false);
                break;
            default: // nested children
                // 2000 repeated levels, each opening a further child.
                for (int level = 0; level < 2000; ++level)
                {
                    tree.push_back(0);
                    tree.push_back(1);
                    tree.push_back(1);
                    append(tree, toBytes("T"));
                    tree.push_back(0);
                }
                break;
        }
        // Layout: plug-in part, 8 zero bytes, the tree, the tree's size as a 64-bit little-endian
        // number, then the marker text.
        Bytes chunk = parts.plugin;
        appendLittleEndian(chunk, 0, 8);
        append(chunk, tree);
        appendLittleEndian(chunk, tree.size(), 8);
        append(chunk, toBytes("JUCEPrivateData"));
        return chunk;
    }

    Bytes deepNesting()
    {
        // Mostly around the accepted depth; now and then deep enough to overflow a parser's stack.
        const size_t depth = chance(90) ? 4 + pick(12) : chance(80) ? 100 + pick(2000) : 100000 + pick(100000);
        std::string open, close;
        const std::string tag = chance(50) ? "a" : "Parameters";
        // fakeClose puts "/>" inside a quoted attribute, which a scan that ignores quoting would
        // take for a self-closing tag.
        const bool fakeClose = chance(20);
        for (size_t i = 0; i < depth; ++i)
        {
            open += "<" + tag + (fakeClose ? " x=\"/>\"" : "") + ">";
            close += "</" + tag + ">";
        }
        // Half the time the closing tags are left out, so every opened element stays unclosed.
        std::string text = stateText(open + (chance(50) ? close : ""));
        Bytes chunk = pluginChunkFromText(text);
        append(chunk, parts.trailer);
        return chunk;
    }

    Bytes invalidUtf8()
    {
        static const std::vector<Bytes> sequences{
            {0xf0},
            {0xe2, 0x82},
            {0xc0, 0x80},
            {0xed, 0xa0, 0x80},
            {0xf4, 0x90, 0x80, 0x80},
            {0xff},
            {0xfe, 0xff},
            {0x80},
            {0xf8, 0x88, 0x80, 0x80, 0x80},
            {0xc3},
        };
        std::string text(parts.plugin.begin() + 8, parts.plugin.end() - 1);
        Bytes textBytes = toBytes(text);
        const auto& sequence = sequences[pick(sequences.size())];
        // 40% of the time the sequence goes at the very end of the text, otherwise anywhere from 0
        // to its length.
        const size_t at = chance(40) ? textBytes.size() : pick(textBytes.size() + 1);
        textBytes.insert(textBytes.begin() + (long) at, sequence.begin(), sequence.end());
        // The length field always matches the text, but the terminating zero and the trailer are
        // each present only half the time.
        Bytes chunk = toBytes("VC2!");
        appendLittleEndian(chunk, textBytes.size(), 4);
        append(chunk, textBytes);
        if (chance(50))
            chunk.push_back(0);
        if (chance(50))
            append(chunk, parts.trailer);
        return chunk;
    }

    // Blank, non-numeric, non-finite, out-of-range, repeated and unknown parameter values.
    Bytes oddValues()
    {
        static const char* values[] = {"",      " ",     "nan", "NaN", "-nan",   "inf",   "-inf",
                                       "1e39",  "-1e39", "2",   "-1",  "0.5abc", "abc",   "0x10",
                                       "1e-45", "0.7",   "1",   "0",   "0.25",   "  0.3 "};
        std::string parameters;
        // One to twelve entries; IDs can repeat, so the same parameter may be given several
        // values.
        const int count = 1 + (int) pick(12);
        for (int i = 0; i < count; ++i)
        {
            // 80% of entries use a real ID; the rest use an unknown name or a pslider name with a
            // number 0 … 39.
            const auto id = chance(80) ? parameterIDs[pick(parameterIDs.size())]
                                       : std::string(chance(50) ? "unknown" : "pslider") + std::to_string(pick(40));
            parameters += "<PARAM id=\"" + id + "\"";
            if (chance(90))
                parameters += std::string(" value=\"") + values[pick(std::size(values))] + "\"";
            if (chance(10))
                parameters += " extra=\"1\"";
            // Some entries lack a value attribute, carry an extra attribute or hold a child
            // element, and an element other than PARAM may follow.
            parameters += chance(10) ? "><child/></PARAM>" : "/>";
        }
        if (chance(10))
            parameters += "<OTHER id=\"inlevel\" value=\"0.1\"/>";
        Bytes chunk = pluginChunkFromText(stateText(parameters));
        append(chunk, parts.trailer);
        return chunk;
    }

    std::string digits(size_t count)
    {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += static_cast<char>('0' + pick(10));
        return text;
    }

    // Value texts that look like numbers, or nearly: exponents far beyond a double's and an int's,
    // many digits, hex floats, infinities and NaNs, a leading '+', white space inside and around.
    std::string numberText()
    {
        static const char* exponents[] = {
            "4218616489", "2147483648", "2147483647", "4294967296", "99999999999999999999",
            "308",        "309",        "324",        "325",        "400"};
        static const char* words[] = {"inf", "-inf", "+inf", "infinity", "nan", "-nan", "NaN", "nan(1)", "INF"};
        // The mantissa is "0." or one to three digits and a point, then one to eight digits, so it
        // has at least three characters.
        const std::string mantissa = (chance(50) ? "0." : digits(1 + pick(3)) + ".") + digits(1 + pick(8));
        switch (pick(6))
        {
            case 0:
                return mantissa + (chance(50) ? "e" : "E")
                    + (chance(50)       ? "-"
                           : chance(50) ? "+"
                                        : "")
                    + (chance(70) ? exponents[pick(std::size(exponents))] : digits(1 + pick(30)));
            case 1: // many digits, before or after the point
                // Up to 2019 digits after "0.", or up to 419 integer digits followed by a negative
                // exponent.
                return chance(50) ? "0." + digits(20 + pick(2000))
                                  : digits(20 + pick(400)) + "e-" + digits(1 + pick(3));
            case 2:
                return "0x" + std::string(chance(50) ? "1" : "1.8") + (chance(50) ? "p-" : "p") + digits(1 + pick(4));
            case 3: return words[pick(std::size(words))];
            case 4: return "+" + mantissa;
            default:
            {
                std::string text = mantissa;
                const std::string space = chance(50) ? " " : "\t";
                if (chance(50))
                    text.insert(1 + pick(text.size() - 1), space);
                else
                    text = space + text + space;
                return text;
            }
        }
    }

    Bytes numberTexts()
    {
        std::string parameters;
        // One entry up to as many entries as there are IDs; IDs are drawn with repetition.
        const int count = 1 + (int) pick(parameterIDs.size());
        for (int i = 0; i < count; ++i)
            parameters +=
                "<PARAM id=\"" + parameterIDs[pick(parameterIDs.size())] + "\" value=\"" + numberText() + "\"/>";
        Bytes chunk = pluginChunkFromText(stateText(parameters));
        append(chunk, parts.trailer);
        return chunk;
    }

    // The headers of formats the client once read for compatibility, with lying sizes behind them.
    Bytes foreignHeaders()
    {
        static const char* headers[] = {"VstW", "CcnK", "VST3", "FBCh", "FPCh"};
        Bytes bytes = toBytes(headers[pick(std::size(headers))]);
        // Twelve 32-bit words follow the header, each either 0x7fffffff or random, then up to 200
        // random bytes and 30% of the time the whole valid chunk.
        for (int i = 0; i < 12; ++i)
            appendLittleEndian(bytes, chance(50) ? 0x7fffffffu : static_cast<std::uint32_t>(random()), 4);
        append(bytes, randomRun(200));
        if (chance(30))
            append(bytes, valid);
        return bytes;
    }

    // Shared by every generator, so the order of draws decides every later case.
    std::mt19937_64 random;
    Bytes valid;
    SplitChunk parts;
    std::vector<std::string> parameterIDs;
};

// The parameter is a plug-in name used as the key into builtBundles().
class StateFuzzTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        // The bundle must yield exactly one plug-in type; a failed ASSERT in SetUp skips the test
        // body.
        format.findAllTypesForFile(types, builtBundles().at(GetParam()));
        ASSERT_EQ(types.size(), 1);
        juce::String error;
        instance = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
        ASSERT_NE(instance, nullptr) << error;
        prepare();
        input.setSize(2, blockSize);
        // Two sines of different frequency and phase, one per channel; render repeats these 256
        // samples block after block.
        for (int i = 0; i < blockSize; ++i)
        {
            input.setSample(0, i, 0.4f * std::sin(0.05f * (float) i));
            input.setSample(1, i, 0.3f * std::sin(0.031f * (float) i + 1.0f));
        }
    }

    // Releases and re-prepares at the fixed stereo layout, so processing restarts from the
    // plug-in's prepared state before a comparison.
    void prepare()
    {
        instance->releaseResources();
        instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
        instance->prepareToPlay(sampleRate, blockSize);
    }

    void setComponentChunk(const Bytes& chunk)
    {
        const auto host = hostStateAround(chunk);
        instance->setStateInformation(host.getData(), (int) host.getSize());
    }

    // Fills each block from the input at index modulo blockSize, so with 257-sample blocks the
    // second block starts at input sample 1; the block is processed in place with no MIDI and
    // appended to output.
    juce::AudioBuffer<float> render(int blocks, int samplesPerBlock = blockSize)
    {
        juce::AudioBuffer<float> output(2, blocks * samplesPerBlock);
        juce::AudioBuffer<float> block(2, samplesPerBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < samplesPerBlock; ++i)
                    block.setSample(c, i, input.getSample(c, (b * samplesPerBlock + i) % blockSize));
            instance->processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom(c, b * samplesPerBlock, block, c, 0, samplesPerBlock);
        }
        return output;
    }

    static bool allFinite(const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(c, i)))
                    return false;
        return true;
    }

    // Normalized values in getParameters order, the order referenceValues is compared in.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (auto* parameter : instance->getParameters())
            values.push_back(parameter->getValue());
        return values;
    }

    // The IDs of the plug-in's own parameters, as its saved state names them.
    std::vector<std::string> savedParameterIDs()
    {
        std::vector<std::string> ids;
        if (const auto xml = savedXml())
            if (auto* parameters = xml->getChildByName("Parameters"))
                for (auto* entry : parameters->getChildIterator())
                    ids.push_back(entry->getStringAttribute("id").toStdString());
        return ids;
    }

    // Reads only the plug-in part of the saved chunk; returns null when getXmlFromBinary cannot
    // read it.
    std::unique_ptr<juce::XmlElement> savedXml()
    {
        const auto plugin = split(componentChunkOf(*instance)).plugin;
        return juce::AudioProcessor::getXmlFromBinary(plugin.data(), (int) plugin.size());
    }

    // What must hold after anything at all was thrown at the plug-in; empty when it does.
    // The hosted parameters show what the plug-in reported after a state load; after a value the
    // test sent itself they show that value, so then only the saved state tells.
    std::string soundnessProblem(const std::set<std::string>& ownIDs, bool checkHostedValues = true)
    {
        for (auto* parameter : instance->getParameters())
        {
            const float value = parameter->getValue();
            if (checkHostedValues && (!std::isfinite(value) || value < 0.0f || value > 1.0f))
                return "parameter " + parameter->getName(100).toStdString() + " holds " + std::to_string(value);
        }

        const auto xml = savedXml();
        if (xml == nullptr || xml->getChildByName("Parameters") == nullptr)
            return "the saved state does not parse";
        std::set<std::string> seen;
        for (auto* entry : xml->getChildByName("Parameters")->getChildIterator())
        {
            const auto id = entry->getStringAttribute("id").toStdString();
            const auto text = entry->getStringAttribute("value");
            // Not the framework's reader, which overflows on long exponents: strtod says inf.
            const double value = std::strtod(text.toRawUTF8(), nullptr);
            // A repeated ID fails here because seen.insert reports the second occurrence.
            if (!entry->hasTagName("PARAM") || ownIDs.count(id) == 0 || !seen.insert(id).second)
                return "the saved state holds a foreign or repeated entry " + entry->toString().toStdString();
            // Value texts may hold only digits, '.', 'e', 'E' and '-': "+0.25" or " 0.3 " fail
            // even though they name numbers in range.
            if (!text.containsOnly("0123456789.eE-") || !std::isfinite(value) || value < 0.0 || value > 1.0)
                return "the saved state holds " + id + "=" + text.toStdString();
        }

        // A 64-sample block, shorter than announced, advances the plug-in's processing state after
        // each case.
        if (!allFinite(render(1, 64)))
            return "the output is not finite";
        return {};
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> input;
};
} // namespace

TEST_P(StateFuzzTest, DamagedAndCraftedChunksNeverHurtAndAValidChunkStillRestoresExactly)
{
    const auto seed = fuzzSeed();
    // Attaches the seed to every failure reported while this scope lasts.
    SCOPED_TRACE("STOMPVAULT_FUZZ_SEED=" + std::to_string(seed));

    // A reference state with every parameter away from its default.
    auto& parameters = instance->getParameters();
    // Both bypass parameters keep their defaults; stepped parameters with at most two steps go to
    // 1, others to 0.15 + 0.08 · i, so index 3 gets 0.39.
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getName(100) != "Bypass" && parameters[i]->getName(100) != "Pedal Bypass")
            parameters[i]->setValueNotifyingHost(parameters[i]->getNumSteps() <= 2 ? 1.0f : 0.15f + 0.08f * (float) i);
    render(1);
    const Bytes valid = componentChunkOf(*instance);
    ASSERT_GT(valid.size(), 32u);
    const auto ownIDs = savedParameterIDs();
    const std::set<std::string> ownIDSet(ownIDs.begin(), ownIDs.end());
    ASSERT_FALSE(ownIDs.empty());

    // Reloading the saved chunk and preparing gives the reference values and eight blocks of
    // reference output that every exact check repeats.
    setComponentChunk(valid);
    prepare();
    const auto referenceValues = parameterValues();
    const auto referenceOutput = render(8);
    ASSERT_TRUE(allFinite(referenceOutput));
    // Only the plug-in part must round-trip byte for byte; the trailer is not compared.
    ASSERT_EQ(split(componentChunkOf(*instance)).plugin, split(valid).plugin) << "a valid chunk saves back unchanged";

    // Uses EXPECT so fuzzing continues after a mismatch; memcmp compares bit patterns, so any
    // difference in float bits counts.
    auto expectExactRestore = [&](const std::string& after)
    {
        setComponentChunk(valid);
        EXPECT_EQ(parameterValues(), referenceValues) << after;
        prepare();
        const auto output = render(8);
        bool identical = true;
        for (int c = 0; c < 2 && identical; ++c)
            identical = std::memcmp(output.getReadPointer(c), referenceOutput.getReadPointer(c),
                                    sizeof(float) * (size_t) output.getNumSamples())
                == 0;
        EXPECT_TRUE(identical) << "output after restoring the valid chunk differs, " << after;
        EXPECT_EQ(split(componentChunkOf(*instance)).plugin, split(valid).plugin) << after;
    };

    ChunkFactory factory(seed, valid, ownIDs);
    int failures = 0;
    // At most five failing cases are reported per plug-in; the loop ends after the fifth.
    for (int n = 0; n < casesPerPlugin && failures < 5; ++n)
    {
        std::string kind;
        const auto chunk = factory.next(kind);
        setComponentChunk(chunk);
        const auto problem = soundnessProblem(ownIDSet);
        if (!problem.empty())
        {
            ++failures;
            ADD_FAILURE() << "case " << n << " (" << kind << ", " << chunk.size() << " bytes): " << problem;
        }
        // (n + 1) % 500 == 0 holds after cases 499, 999 and so on.
        if ((n + 1) % casesBetweenExactChecks == 0)
            expectExactRestore("after case " + std::to_string(n) + " (" + kind + ")");
    }
}

// Value texts in a state read as the numbers they name: a number too large for a double is no
// finite number and loads as the default, a number too small for one is zero, and anything but a
// plain number (a sign, white space, hex, infinities) is written afresh by the next save.
TEST_P(StateFuzzTest, NumberTextsInAStateReadAsTheNumbersTheyName)
{
    // Each case gives a value text for pslider0, the normalized value it must load as and the
    // exact text the next save must hold.
    const struct
    {
        const char* text;
        float value;
        const char* saved;
    } cases[] = {
        {"0.25", 0.25f, "0.25"},
        {"0.25000000000000000000000000000001", 0.25f, "0.25000000000000000000000000000001"},
        {"0.5e4218616489", 0.5f, "0.5"},
        {"5e2147483648", 0.5f, "0.5"},
        {"1e309", 0.5f, "0.5"},
        {"0.5e-4218616489", 0.0f, "0.0"},
        {"1e-400", 0.0f, "1e-400"},
        {"+0.25", 0.25f, "0.25"},
        {" 0.75 ", 0.75f, "0.75"},
        {"0.7 5", 0.5f, "0.5"},
        {"0x1p-2", 0.5f, "0.5"},
        {"inf", 0.5f, "0.5"},
        {"nan", 0.5f, "0.5"},
    };
    for (const auto& c : cases)
    {
        // The state holds only pslider0, so each case loads that one value by itself.
        setComponentChunk(
            pluginChunkFromText(stateText(std::string("<PARAM id=\"pslider0\" value=\"") + c.text + "\"/>")));
        // Reads the hosted parameter at index 3 as the one saved under the ID pslider0.
        auto* knob = instance->getParameters()[3];
        EXPECT_EQ(knob->getValue(), c.value) << c.text;

        const auto xml = savedXml();
        ASSERT_NE(xml, nullptr) << c.text;
        const auto* saved = xml->getChildByName("Parameters")->getChildByAttribute("id", "pslider0");
        ASSERT_NE(saved, nullptr) << c.text;
        // The exact text shows whether a plain number was kept as written or rewritten by the
        // save.
        EXPECT_EQ(saved->getStringAttribute("value"), c.saved) << c.text;
    }
}

// Values no host should send, while audio runs: a NaN leaves the parameter where it was, anything
// else is held to 0..1; audio stays finite and the next save holds sound values only.
TEST_P(StateFuzzTest, HostileParameterValuesWhileAudioRuns)
{
    // Own IDs are taken from a save made before any hostile value is sent.
    const std::set<std::string> ownIDSet = [this]
    {
        const auto ids = savedParameterIDs();
        return std::set<std::string>(ids.begin(), ids.end());
    }();
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             2.0f,
                             -1.0f,
                             1.0e30f,
                             -1.0e-30f,
                             std::numeric_limits<float>::denorm_min(),
                             0.5f};

    // Every hostile value is sent to every parameter in turn without a reset, so each one follows
    // the previous value.
    for (auto* parameter : instance->getParameters())
        for (float value : hostile)
        {
            parameter->setValueNotifyingHost(value);
            const auto output = render(2);
            // ASSERT stops the test at the first non-finite output, naming parameter and value.
            ASSERT_TRUE(allFinite(output)) << parameter->getName(100) << " = " << value;
            const auto problem = soundnessProblem(ownIDSet, false);
            EXPECT_TRUE(problem.empty()) << parameter->getName(100) << " = " << value << ": " << problem;
        }
}

// A host that sends a block longer than the largest it announced: processed in full, written
// nowhere past a buffer (the sanitizer build sees that), the output finite and audible.
TEST_P(StateFuzzTest, BlocksLongerThanAnnouncedAreProcessed)
{
    // Lengths 257, 1024 and 8209, all above the announced 256.
    for (int length : {blockSize + 1, 4 * blockSize, 8192 + 17})
    {
        const auto output = render(2, length);
        EXPECT_TRUE(allFinite(output)) << length;
        // A magnitude above 0.01 shows the long block was processed and not silenced.
        EXPECT_GT(output.getMagnitude(0, output.getNumSamples()), 0.01f) << length;
    }
    // Returns to announced-size blocks to check that output stays finite after the long ones.
    const auto output = render(4);
    EXPECT_TRUE(allFinite(output));
}

// One instance per built plug-in, named after the plug-in.
INSTANTIATE_TEST_SUITE_P(Plugins, StateFuzzTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& testInfo) { return testInfo.param; });
