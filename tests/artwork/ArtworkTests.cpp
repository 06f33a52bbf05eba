// The painted editor images as the build leaves them: file sets per plug-in, exact geometry,
// opacity, shared art, frames that really change the way the editor reads them, no seams on the
// opaque strips, and a generator that writes the same bytes every time.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
// Every lookup in this file resolves under this folder: one subfolder per plug-in, plus "contact"
// for the contact sheets that the generator test counts.
const juce::File artDirectory{ARTWORK_DIR};

// Each plug-in is its own bit, so one Art entry can name several owners: distortion is 1|2 = 3 and
// everyone is 1|2|4 = 7.
enum Owner : unsigned
{
    grindvale = 1,
    ironsway = 2,
    lyrastel = 4,
    distortion = grindvale | ironsway,
    everyone = grindvale | ironsway | lyrastel
};

// Expects a single owner bit. Any value other than grindvale or ironsway, including a combined
// mask or 0, maps to "lyrastel", so callers pass one bit, such as firstOwner's result.
const char* folderOf(unsigned owner)
{
    return owner == grindvale ? "grindvale" : owner == ironsway ? "ironsway" : "lyrastel";
}

// One piece of art: the file it is stored in, its geometry, whether it must be opaque, and the
// plug-ins that carry this very image. Where an opaque strip is cut from a backdrop image, the
// strip's place in that image is given.
struct Art
{
    // A file name is unique within a plug-in's folder but repeats across folders.
    const char* file;
    // When one entry holds several bits, every plug-in it names must store byte-identical copies.
    // Entries that repeat a file name with separate owners, like the three backgrounds, stand for
    // separate images.
    unsigned owners;
    // Frames are stacked vertically, so the decoded height must be frameHeight * frames. For
    // example, the input knob's 61 frames of 66 rows make 4026 rows.
    int width, frameHeight, frames;
    // Opaque files must be 8-bit RGB with no tRNS chunk, and the decode tests check this in the
    // raw PNG bytes.
    bool opaque;
    const char* backdrop = nullptr;
    // Top-left corner and size of the strip's frame inside the backdrop. Its width and height
    // match width and frameHeight in every entry that sets it.
    juce::Rectangle<int> place{};
    const char* sameAs = nullptr; // a byte-identical copy of another file of the same plug-in
};

// Order matters only for firstOwner-based naming and for the pairwise comparison in
// DistinctArtHasDistinctPixels. Shared entries, such as the meters with owners = everyone, expand
// into one test case per plug-in.
const Art arts[] = {
    {"background.png", grindvale, 480, 672, 1, true},
    {"background.png", ironsway, 480, 672, 1, true},
    {"background.png", lyrastel, 480, 672, 1, true},
    {"inputKnob.png", distortion, 66, 66, 61, true, "background.png", {88, 96, 66, 66}},
    {"outputKnob.png", distortion, 66, 66, 61, true, "background.png", {324, 96, 66, 66}},
    {"inputKnob.png", lyrastel, 66, 66, 61, true, "background.png", {88, 96, 66, 66}},
    {"outputKnob.png", lyrastel, 66, 66, 61, true, "background.png", {324, 96, 66, 66}},
    {"meterInL.png", everyone, 126, 10, 25, true, "background.png", {60, 54, 126, 10}},
    {"meterInR.png", everyone, 126, 10, 25, true, "background.png", {60, 63, 126, 10}},
    {"meterOutL.png", everyone, 126, 10, 25, true, "background.png", {294, 54, 126, 10}},
    {"meterOutR.png", everyone, 126, 10, 25, true, "background.png", {294, 63, 126, 10}},
    {"bypassButton.png", everyone, 72, 46, 2, true, "background.png", {204, 67, 72, 46}},
    {"infoButton.png", everyone, 72, 36, 2, true, "background.png", {204, 114, 72, 36}},
    {"infoBackground.png", everyone, 390, 600, 1, false},
    {"websiteButton.png", everyone, 192, 80, 2, false, "infoBackground.png", {102, 215, 192, 80}},
    {"tooltipsButton.png", everyone, 192, 72, 2, false, "infoBackground.png", {102, 295, 192, 72}},
    {"supportButton.png", everyone, 192, 72, 2, false, "infoBackground.png", {102, 368, 192, 72}},
    {"closeButton.png", everyone, 192, 72, 2, false, "infoBackground.png", {102, 439, 192, 72}},
    {"gainKnob.png", distortion, 72, 72, 61, false},
    {"bassKnob.png", distortion, 72, 72, 61, false},
    {"middleKnob.png", distortion, 72, 72, 61, false},
    {"trebleKnob.png", distortion, 72, 72, 61, false},
    {"levelKnob.png", distortion, 72, 72, 61, false, nullptr, {}, "gainKnob.png"},
    {"cabSimSwitch.png", grindvale, 50, 50, 2, false},
    {"footswitch.png", grindvale, 75, 75, 2, false},
    {"statusLed.png", grindvale, 15, 15, 2, false},
    {"cabSimSwitch.png", ironsway, 50, 50, 2, false},
    {"footswitch.png", ironsway, 75, 75, 2, false},
    {"statusLed.png", ironsway, 15, 15, 2, false},
    {"speedSlider.png", lyrastel, 346, 33, 87, false},
    {"biasSlider.png", lyrastel, 114, 33, 49, false},
    {"depthSlider.png", lyrastel, 114, 33, 49, false},
    {"rampSlider.png", lyrastel, 114, 33, 49, false},
    {"slowSwitch.png", lyrastel, 48, 48, 2, false},
    {"mediumSwitch.png", lyrastel, 48, 48, 2, false},
    {"fastSwitch.png", lyrastel, 48, 48, 2, false},
    {"speedLamp.png", lyrastel, 346, 12, 88, false},
    {"presetIndicator.png", lyrastel, 344, 54, 7, false},
};

// Returns the lowest set bit, checked in the order grindvale, ironsway, lyrastel, or 0 for an
// empty mask. A mask of 6 (ironsway|lyrastel) gives ironsway.
unsigned firstOwner(unsigned owners)
{
    for (unsigned owner : {grindvale, ironsway, lyrastel})
        if ((owners & owner) != 0)
            return owner;
    return 0;
}

juce::File fileOf(unsigned owner, const char* name)
{
    return artDirectory.getChildFile(folderOf(owner)).getChildFile(name);
}

//==============================================================================
// Decoded pixels, unpremultiplied ARGB, one decode per file and process.
struct Raster
{
    // Both stay 0, and argb stays empty, when the file fails to decode. Tests then fail on their
    // size assertions instead of reading pixels.
    int width = 0, height = 0;
    std::vector<juce::uint32> argb;

    // Row-major with no bounds check. A y past frameHeight reaches later frames, so frame f's row
    // y is at y = f * frameHeight + y.
    juce::Colour at(int x, int y) const { return juce::Colour(argb[(size_t) (y * width + x)]); }

    // Premultiplied channels, so fully transparent pixels compare equal whatever colour they carry.
    std::array<float, 4> premultiplied(int x, int y) const
    {
        const auto c = at(x, y);
        const float a = c.getFloatAlpha();
        return {c.getFloatRed() * a, c.getFloatGreen() * a, c.getFloatBlue() * a, a};
    }
};

// Decodes each path at most once per process through the static cache. The returned reference
// stays valid because inserting into a std::map never moves existing nodes. A file that fails to
// load is cached as an empty raster and is not retried.
const Raster& raster(const juce::File& file)
{
    static std::map<juce::String, Raster> cache;
    auto found = cache.find(file.getFullPathName());
    if (found != cache.end())
        return found->second;

    Raster r;
    const auto image = juce::ImageFileFormat::loadFrom(file);
    if (image.isValid())
    {
        r.width = image.getWidth();
        r.height = image.getHeight();
        // The product is computed in int, then cast. This is fine for these sizes: the largest
        // strip, 346 × 1056, is about 365k pixels.
        r.argb.resize((size_t) (r.width * r.height));
        // getPixelColour yields a juce::Colour, whose getARGB packs alpha, red, green and blue
        // into one 32-bit word. at() later unpacks it the same way.
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                r.argb[(size_t) (y * r.width + x)] = data.getPixelColour(x, y).getARGB();
    }
    // The lookup key and the stored key are the same full path, so a later call with an equal File
    // finds this entry.
    return cache.emplace(file.getFullPathName(), std::move(r)).first->second;
}

const Raster& raster(unsigned owner, const char* name)
{
    return raster(fileOf(owner, name));
}

// Compares the raw ARGB words of two whole frames. Frame a begins at element a * frameHeight *
// width; for the bypass button (72 wide, 46 high) frame 1 begins at 3312. Because the check is
// exact, two transparent pixels with different hidden colours count as different.
bool framesEqual(const Raster& r, int frameHeight, int a, int b)
{
    const auto rowA = r.argb.begin() + (std::ptrdiff_t) a * frameHeight * r.width;
    const auto rowB = r.argb.begin() + (std::ptrdiff_t) b * frameHeight * r.width;
    return std::equal(rowA, rowA + (std::ptrdiff_t) frameHeight * r.width, rowB);
}

// Per-pixel change between two frames: the summed absolute premultiplied channel difference.
float change(const Raster& r, int frameHeight, int frameA, int frameB, int x, int y)
{
    // Each channel lies in 0..1, so the result ranges from 0 (no change) to 4. The knob test's
    // threshold of 1 and the change-weighted centroids rely on this scale.
    const auto a = r.premultiplied(x, frameA * frameHeight + y);
    const auto b = r.premultiplied(x, frameB * frameHeight + y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) + std::abs(a[3] - b[3]);
}

struct Centroid
{
    float x = 0, y = 0, weight = 0;
};

// Centroid of a width x height area, each pixel weighted by `weight (x, y)`.
template <typename Weight>
Centroid centroid(int width, int height, Weight weight)
{
    // Stays all zero when no pixel has weight. Every caller asserts weight > 0 before using x or
    // y.
    Centroid c;
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double w = weight(x, y);
            // Pixels are weighted at their centres: a single pixel (3, 2) with weight 1 gives x
            // 3.5, y 2.5, weight 1.
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    // Sums are kept in double because areas reach tens of thousands of pixels. They are narrowed
    // to float only for the result.
    if (sw > 0)
        c = {(float) (sx / sw), (float) (sy / sw), (float) sw};
    return c;
}

// Hues lie on a circle of circumference 1, as JUCE's getHue returns them. For 0.95 and 0.05, d is
// 0.9, so the distance is 0.1, which makes red near 1 count as close to red at 0.
float hueDistance(float a, float b)
{
    const float d = std::abs(a - b);
    return std::min(d, 1.0f - d);
}

// Average colour of the pixels where `frame` differs from `reference`, each pixel weighted by its
// change.
juce::Colour changedColour(const Raster& r, int frameHeight, int frame, int reference)
{
    // The colour read is frame's own unpremultiplied pixel, weighted by how much it differs from
    // reference. Pixels that stay the same add nothing.
    double red = 0, green = 0, blue = 0, total = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < r.width; ++x)
        {
            const float w = change(r, frameHeight, frame, reference, x, y);
            const auto c = r.at(x, frame * frameHeight + y);
            red += w * c.getFloatRed();
            green += w * c.getFloatGreen();
            blue += w * c.getFloatBlue();
            total += w;
        }
    // When the two frames match everywhere, returns a default Colour (transparent black), whose
    // hue is 0.
    if (total <= 0)
        return {};
    // Alpha is fixed at 1 because only hue and saturation of the result are checked.
    return juce::Colour::fromFloatRGBA((float) (red / total), (float) (green / total), (float) (blue / total), 1.0f);
}

juce::String nameOf(const Art& art)
{
    // Used only in failure messages. It names the art by its first owner's folder, the same copy
    // that the distinctness test decodes.
    return juce::String(folderOf(firstOwner(art.owners))) + "/" + art.file;
}

//==============================================================================
// One case per file of every plug-in.
struct FileCase
{
    unsigned owner;
    const Art* art;
};

// Produces one case per (owner, art) pair, so an entry owned by everyone yields three cases, one
// per folder.
std::vector<FileCase> allFiles()
{
    std::vector<FileCase> cases;
    for (const auto& art : arts)
        for (unsigned owner : {grindvale, ironsway, lyrastel})
            if ((art.owners & owner) != 0)
                cases.push_back({owner, &art});
    return cases;
}

// Found by googletest through argument-dependent lookup, so failing cases print as folder/file
// instead of raw bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << folderOf(c.owner) << "/" << c.art->file;
}

// Parameter names may hold only letters, digits and underscores. "grindvale/inputKnob.png" becomes
// "grindvale_inputKnob". Names stay unique because file names are unique within a folder.
std::string fileCaseName(const ::testing::TestParamInfo<FileCase>& testCase)
{
    return (juce::String(folderOf(testCase.param.owner)) + "_"
            + juce::String(testCase.param.art->file).upToLastOccurrenceOf(".", false, false))
        .toStdString();
}

class ImageFile : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(ImageFile, DecodesWithItsExactSizeFramesAndPixelFormat)
{
    // The art pointer refers into the static arts table, so it outlives the test.
    const auto& [owner, art] = GetParam();
    const auto file = fileOf(owner, art->file);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
    // 33 bytes are needed to cover the signature (8), the IHDR length and type (8), its 13 data
    // bytes and its CRC (4). Every fixed offset read below lies inside them.
    ASSERT_GT(bytes.getSize(), 33u);
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());

    // PNG signature, then the IHDR chunk: width, height, bit depth, colour type.
    const juce::uint8 signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    ASSERT_TRUE(std::equal(std::begin(signature), std::end(signature), b));
    ASSERT_EQ(0, std::memcmp(b + 12, "IHDR", 4));
    // PNG stores integers big-endian. The result is cast to int, and widths and heights this small
    // stay positive.
    auto be32 = [b](int at)
    {
        return (int) ((juce::uint32) b[at] << 24 | (juce::uint32) b[at + 1] << 16 | (juce::uint32) b[at + 2] << 8
                      | b[at + 3]);
    };
    // In the IHDR data, width sits at byte 16 and height at byte 20. Bit depth follows at 24 and
    // colour type at 25.
    const int width = be32(16), height = be32(20);
    // The editor takes image height / control height as the frame count: whole frames only.
    EXPECT_EQ(art->width, width);
    EXPECT_EQ(art->frameHeight * art->frames, height);
    EXPECT_EQ(8, b[24]) << "bit depth";
    // PNG colour type 2 is RGB and 6 is RGBA. Only opaque art is held to type 2; other art may use
    // either.
    if (art->opaque)
    {
        EXPECT_EQ(2, b[25]) << "opaque images are 8-bit RGB without alpha";
        // Walks the chunk list: each chunk is a 4-byte length, a 4-byte type, its data and a
        // 4-byte CRC, so the next one starts 12 + length bytes later. IHDR at 8 with length 13
        // puts the next chunk at 33. The walk stops once fewer than 8 bytes remain.
        for (size_t at = 8; at + 8 <= bytes.getSize(); at += 12 + (size_t) be32((int) at))
            EXPECT_NE(0, std::memcmp(b + at + 4, "tRNS", 4)) << "no transparency chunk";
    }
    else
        EXPECT_TRUE(b[25] == 2 || b[25] == 6) << "RGB or RGBA";

    // Decoding through JUCE also confirms that the file is a valid image, not just that its header
    // agrees with the table.
    const auto& pixels = raster(file);
    ASSERT_EQ(width, pixels.width) << "decodes";
    ASSERT_EQ(height, pixels.height);
}

// Frame pairs are compared exactly, so two frames differing in a single word pass. For 61 frames
// that makes 1830 comparisons.
TEST_P(ImageFile, EveryFrameDiffersFromEveryOther)
{
    const auto& [owner, art] = GetParam();
    const auto& pixels = raster(owner, art->file);
    // Checked first so that framesEqual never reads past the decoded rows.
    ASSERT_EQ(art->frameHeight * art->frames, pixels.height);
    for (int a = 0; a < art->frames; ++a)
        for (int b = a + 1; b < art->frames; ++b)
            EXPECT_FALSE(framesEqual(pixels, art->frameHeight, a, b)) << "frames " << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(Artwork, ImageFile, ::testing::ValuesIn(allFiles()), fileCaseName);

//==============================================================================
// Opaque strips are cut from the image behind them (the main background or the info panel).
class CutStrip : public ::testing::TestWithParam<FileCase>
{
};

// Keeps only the cases whose art names a backdrop: the main-panel controls and the info-panel
// buttons, once per owning plug-in.
std::vector<FileCase> cutStrips()
{
    std::vector<FileCase> cases;
    for (const auto& c : allFiles())
        if (c.art->backdrop != nullptr)
            cases.push_back(c);
    return cases;
}

TEST_P(CutStrip, SitsOnTheBackdropPixelsBehindItsPlace)
{
    const auto& [owner, art] = GetParam();

    // Both images come from the same plug-in's folder, so each plug-in's strips are checked
    // against its own background.
    const auto& strip = raster(owner, art->file);
    const auto& backdrop = raster(owner, art->backdrop);
    ASSERT_EQ(art->frameHeight * art->frames, strip.height);
    // Without this bound, backdrop.at could index past the decoded pixels, because at() does not
    // check ranges.
    ASSERT_TRUE(backdrop.width > 0 && art->place.getRight() <= backdrop.width
                && art->place.getBottom() <= backdrop.height);

    // The outermost ring of every frame equals the backdrop under the control: no seam shows.
    int mismatches = 0;
    for (int frame = 0; frame < art->frames; ++frame)
        for (int y = 0; y < art->frameHeight; ++y)
            for (int x = 0; x < art->width; ++x)
            {
                // Skips interior pixels: only the first and last row and column of each frame are
                // compared, so the control's face may change freely.
                if (x != 0 && y != 0 && x != art->width - 1 && y != art->frameHeight - 1)
                    continue;
                const auto s = strip.at(x, frame * art->frameHeight + y);
                const auto bg = backdrop.at(art->place.getX() + x, art->place.getY() + y);
                // Compares the exact ARGB words, including alpha, so a one-step colour difference
                // on the edge counts as a mismatch.
                if (s.getARGB() != bg.getARGB())
                    ++mismatches;
            }
    EXPECT_EQ(0, mismatches);
}

INSTANTIATE_TEST_SUITE_P(Artwork, CutStrip, ::testing::ValuesIn(cutStrips()), fileCaseName);

//==============================================================================
TEST(ArtworkSets, EachPluginHoldsExactlyItsImages)
{
    // Only non-empty .png files directly in the folder count, so an empty placeholder file neither
    // fails nor satisfies the check.
    for (unsigned owner : {grindvale, ironsway, lyrastel})
    {
        std::set<juce::String> expected, found;
        for (const auto& art : arts)
            if ((art.owners & owner) != 0)
                expected.insert(art.file);
        for (const auto& file :
             artDirectory.getChildFile(folderOf(owner)).findChildFiles(juce::File::findFiles, false, "*.png"))
            if (file.getSize() > 0)
                found.insert(file.getFileName());
        EXPECT_EQ(expected, found) << folderOf(owner);
    }
}

TEST(ArtworkSets, SharedArtIsTheSameImageInEveryPluginThatCarriesIt)
{
    for (const auto& art : arts)
    {
        // The first owner's copy is the reference, so that owner's own comparison is trivially
        // true and the others are checked against it.
        const auto reference = fileOf(firstOwner(art.owners), art.file);
        for (unsigned owner : {grindvale, ironsway, lyrastel})
            if ((art.owners & owner) != 0)
            {
                EXPECT_TRUE(fileOf(owner, art.file).hasIdenticalContentTo(reference))
                    << art.file << " in " << folderOf(owner);
                // sameAs is resolved inside the same plug-in's folder. levelKnob must equal
                // gainKnob in grindvale and in ironsway separately.
                if (art.sameAs != nullptr)
                {
                    EXPECT_TRUE(fileOf(owner, art.file).hasIdenticalContentTo(fileOf(owner, art.sameAs)))
                        << art.file << " copies " << art.sameAs;
                }
            }
    }
}

// Declared copies are excluded, so levelKnob is not compared with gainKnob. Each remaining entry
// is decoded from its first owner's folder only, and shared copies are covered by the identity
// test above.
TEST(ArtworkSets, DistinctArtHasDistinctPixels)
{
    // Every piece of art that is not a declared copy differs from every other one with the same
    // geometry (a plug-in's own background, knobs, switches and lamps are its own).
    std::vector<const Art*> distinct;
    for (const auto& art : arts)
        if (art.sameAs == nullptr)
            distinct.push_back(&art);

    for (size_t i = 0; i < distinct.size(); ++i)
        for (size_t j = i + 1; j < distinct.size(); ++j)
        {
            const auto& a = raster(firstOwner(distinct[i]->owners), distinct[i]->file);
            const auto& b = raster(firstOwner(distinct[j]->owners), distinct[j]->file);
            // Images of different sizes can't be the same art, so only same-sized pairs, such as
            // the three backgrounds, are compared.
            if (a.width != b.width || a.height != b.height)
                continue;
            EXPECT_FALSE(a.argb == b.argb) << nameOf(*distinct[i]) << " and " << nameOf(*distinct[j]);
        }
}

//==============================================================================
// Knobs turn their pointer through 270 degrees: frame k points at -135 + 270 k / 60 degrees from
// straight up. The pointer is found as what departs from the per-pixel median over all frames
// (the parts that stay put), so the test does not depend on the knob's colours.
struct KnobCase
{
    unsigned owner;
    const char* file;
};

void PrintTo(const KnobCase& c, std::ostream* os)
{
    *os << folderOf(c.owner) << "/" << c.file;
}

class KnobStrip : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P(KnobStrip, PointerSweeps270DegreesClockwise)
{
    const auto& pixels = raster(GetParam().owner, GetParam().file);
    // Assumes square frames: the frame count is height divided by width, which gives 61 for a 66 ×
    // 4026 strip.
    const int side = pixels.width, frames = pixels.height / side;
    ASSERT_EQ(61, frames);

    // Holds the per-pixel median of each premultiplied channel over all frames. The pointer covers
    // any pixel in only a few frames, so the median keeps the static face.
    std::vector<std::array<float, 4>> median((size_t) (side * side));
    std::vector<float> channel((size_t) frames);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 4; ++c)
            {
                for (int f = 0; f < frames; ++f)
                    channel[(size_t) f] = pixels.premultiplied(x, f * side + y)[(size_t) c];
                // With 61 frames, frames / 2 is 30, which selects the exact middle value of the 61
                // without a full sort.
                std::nth_element(channel.begin(), channel.begin() + frames / 2, channel.end());
                median[(size_t) (y * side + x)][(size_t) c] = channel[(size_t) frames / 2];
            }

    // Frame centre in pixel coordinates: 33 for a 66-pixel knob, 36 for a 72-pixel one.
    const float centre = (float) side * 0.5f;
    for (int f = 0; f < frames; ++f)
    {
        const auto c = centroid(side, side,
                                [&](int x, int y)
                                {
                                    const auto p = pixels.premultiplied(x, f * side + y);
                                    const auto& m = median[(size_t) (y * side + x)];
                                    float d = 0;
                                    for (size_t k = 0; k < 4; ++k)
                                        d += std::abs(p[k] - m[k]);
                                    // Only pixels that differ from the median by more than 1 on
                                    // the 0..4 scale of the summed channel differences carry
                                    // weight, and that weight is their difference.
                                    return d > 1.0f ? d : 0.0f; // the pointer, not the faint ridges that turn with it
                                });
        ASSERT_GT(c.weight, 0.0f) << "frame " << f;
        // atan2(dx, -dy) measures from straight up with clockwise positive, because image y grows
        // downward. A centroid right of centre at the same height gives 90.
        const float angle = juce::radiansToDegrees(std::atan2(c.x - centre, centre - c.y));
        // Frame 0 expects -135, frame 30 expects 0 and frame 60 expects 135. The centroid must lie
        // within 6 degrees of these.
        const float expected = -135.0f + 270.0f * (float) f / 60.0f;
        EXPECT_NEAR(expected, angle, 6.0f) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, KnobStrip,
                         ::testing::Values(KnobCase{grindvale, "inputKnob.png"}, KnobCase{grindvale, "outputKnob.png"},
                                           KnobCase{lyrastel, "inputKnob.png"}, KnobCase{lyrastel, "outputKnob.png"},
                                           KnobCase{grindvale, "gainKnob.png"}, KnobCase{grindvale, "bassKnob.png"},
                                           KnobCase{grindvale, "middleKnob.png"},
                                           KnobCase{grindvale, "trebleKnob.png"}),
                         [](const ::testing::TestParamInfo<KnobCase>& testCase)
                         {
                             // Same naming scheme as fileCaseName, giving for example
                             // "lyrastel_outputKnob".
                             return (juce::String(folderOf(testCase.param.owner)) + "_"
                                     + juce::String(testCase.param.file).upToLastOccurrenceOf(".", false, false))
                                 .toStdString();
                         });

//==============================================================================
TEST(Meters, SegmentsLightLeftToRightGreenThenYellowThenRed)
{
    // Only grindvale's copies are decoded. The meters are shared by every plug-in, and the
    // identity test holds the other copies equal.
    for (const char* name : {"meterInL.png", "meterInR.png", "meterOutL.png", "meterOutR.png"})
    {
        SCOPED_TRACE(name);
        const auto& strip = raster(grindvale, name);
        // 25 frames of 10 rows: frame 0 lights no segment and frame 24 lights all 24.
        ASSERT_EQ(250, strip.height);
        float previousX = -1.0f;
        for (int k = 1; k <= 24; ++k)
        {
            // What frame k adds to frame k - 1 is segment k.
            const auto added =
                centroid(strip.width, 10, [&](int x, int y) { return change(strip, 10, k, k - 1, x, y); });
            ASSERT_GT(added.weight, 0.0f) << "frame " << k;
            EXPECT_GT(added.x, previousX) << "segment " << k << " lies right of segment " << k - 1;
            // Each segment's centroid must lie more than 12 pixels from the left edge.
            EXPECT_GT(added.x, 12.0f) << "segments lie right of the channel letter";
            previousX = added.x;

            const auto colour = changedColour(strip, 10, k, k - 1);
            const float hue = colour.getHue();
            // In JUCE's 0..1 hue range, green is 1/3, yellow 1/6 and red 0. Segments 1-18 must be
            // green, 19-22 yellow and 23-24 red, with tolerances tightening from 0.07 to 0.04.
            if (k <= 18)
                EXPECT_LT(hueDistance(hue, 1.0f / 3.0f), 0.07f) << "segment " << k << " green, hue " << hue;
            else if (k <= 22)
                EXPECT_LT(hueDistance(hue, 1.0f / 6.0f), 0.05f) << "segment " << k << " yellow, hue " << hue;
            else
                EXPECT_LT(hueDistance(hue, 0.0f), 0.04f) << "segment " << k << " red, hue " << hue;
            // Saturation above 0.5 excludes a grey or white change, whose hue would be
            // meaningless.
            EXPECT_GT(colour.getSaturation(), 0.5f) << "segment " << k;

            // Frame k lights the first k segments: lighting one more never darkens a pixel, so the
            // segments lit in frame k - 1 are still lit (the new one's glow may brighten them a little).
            auto light = [&](int frame, int x, int y)
            {
                const auto p = strip.premultiplied(x, frame * 10 + y);
                // Luma weights applied to premultiplied channels, so a transparent pixel counts as
                // dark whatever colour it stores.
                return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
            };
            // The 0.01 margin in the check below lets tiny rounding differences pass; only a real
            // drop counts as darkening.
            int darkened = 0;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < strip.width; ++x)
                    if (light(k, x, y) < light(k - 1, x, y) - 0.01f)
                        ++darkened;
            EXPECT_EQ(darkened, 0) << "frame " << k << " darkens what frame " << k - 1 << " lit";
        }
    }
}

//==============================================================================
// Two-state images whose second frame is a lit state: the lamp or face glows brighter.
TEST(LitStates, SecondFrameIsBrighterAndTheBypassLampRed)
{
    // Returns the frame's mean luma over all its pixels, each premultiplied as above.
    auto meanLight = [](const Raster& r, int frameHeight, int frame)
    {
        double sum = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < r.width; ++x)
            {
                const auto p = r.premultiplied(x, frame * frameHeight + y);
                sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            }
        return sum / (r.width * frameHeight);
    };

    // Each entry is checked in one plug-in's copy. The buttons are shared by all plug-ins, so the
    // identity test covers the rest.
    const struct
    {
        unsigned owner;
        const char* file;
        int frameHeight;
    } lit[] = {{grindvale, "statusLed.png", 15},
               {ironsway, "statusLed.png", 15},
               {grindvale, "bypassButton.png", 46},
               {grindvale, "infoButton.png", 36},
               {grindvale, "tooltipsButton.png", 72}};
    for (const auto& image : lit)
    {
        const auto& r = raster(image.owner, image.file);
        // The lit frame must be brighter by more than 0.002 mean luma, so a change that leaves
        // brightness unchanged fails.
        EXPECT_GT(meanLight(r, image.frameHeight, 1), meanLight(r, image.frameHeight, 0) + 0.002)
            << folderOf(image.owner) << "/" << image.file;
    }

    const auto& bypass = raster(grindvale, "bypassButton.png");
    // Takes the colour of whatever changes between the bypass button's two frames, weighted by
    // change, and requires it to be red within 0.05 of hue.
    const auto lamp = changedColour(bypass, 46, 1, 0);
    EXPECT_LT(hueDistance(lamp.getHue(), 0.0f), 0.05f) << "hue " << lamp.getHue();
}

//==============================================================================
// The phaser's displays: the indicator lights one lamp at a time (fully, then dimmed), and the
// speed lamp's dot runs over the Speed fader's thumb in three bands of the lamps' colours.

TEST(PhaserDisplays, PresetIndicatorLightsOneLampFullyOrDimmed)
{
    const auto& indicator = raster(lyrastel, "presetIndicator.png");
    // Seven frames: 0 is all lamps off, 1-3 light lamps 0-2 fully, and 4-6 light the same lamps
    // dimmed.
    ASSERT_EQ(7 * 54, indicator.height);
    // The indicator is 344 pixels wide, so each lamp's third is about 114.7 pixels. The change
    // centroid of lamp k must lie in [k * third, (k + 1) * third).
    const float third = (float) indicator.width / 3.0f;
    for (int lamp = 0; lamp < 3; ++lamp)
    {
        const auto full =
            centroid(indicator.width, 54, [&](int x, int y) { return change(indicator, 54, lamp + 1, 0, x, y); });
        const auto dim =
            centroid(indicator.width, 54, [&](int x, int y) { return change(indicator, 54, lamp + 4, 0, x, y); });
        EXPECT_GE(full.x, third * (float) lamp) << "lamp " << lamp;
        EXPECT_LT(full.x, third * (float) (lamp + 1)) << "lamp " << lamp;
        EXPECT_GE(dim.x, third * (float) lamp) << "dimmed lamp " << lamp;
        EXPECT_LT(dim.x, third * (float) (lamp + 1)) << "dimmed lamp " << lamp;
        EXPECT_GT(dim.weight, 0.0f);
        // The total change weight of a dimmed lamp must stay under 80% of its full counterpart's.
        EXPECT_LT(dim.weight, 0.8f * full.weight) << "the dimmed lamp glows less";

        // Only this lamp's third changes.
        for (int y = 0; y < 54; ++y)
            for (int x = 0; x < indicator.width; ++x)
            {
                const bool outside =
                    (float) x < third * (float) lamp - 4.0f || (float) x > third * (float) (lamp + 1) + 4.0f;
                ASSERT_TRUE(!outside || change(indicator, 54, lamp + 1, 0, x, y) == 0.0f)
                    << "lamp " << lamp << " at " << x << "," << y;
            }
    }
}

TEST(PhaserDisplays, SpeedLampDotRunsOverTheSpeedThumbInThePresetColours)
{
    const auto& lamp = raster(lyrastel, "speedLamp.png");
    const auto& speed = raster(lyrastel, "speedSlider.png");
    const auto& indicator = raster(lyrastel, "presetIndicator.png");
    // The lamp has 88 frames, one more than the Speed fader's 87. Lamp frame f is paired with
    // fader frame f - 1, leaving lamp frame 0 as the all-dark state.
    ASSERT_EQ(88 * 12, lamp.height);
    ASSERT_EQ(87 * 33, speed.height);

    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < lamp.width; ++x)
            ASSERT_EQ(0u, lamp.at(x, y).getAlpha()) << "frame 0 is dark";

    float lampHue[3];
    // Each preset lamp's hue is taken from the indicator's full-lamp frames, so the dot's colours
    // are judged against the indicator's own art.
    for (int i = 0; i < 3; ++i)
        lampHue[i] = changedColour(indicator, 54, i + 1, 0).getHue();

    float previous = -1.0f;
    for (int f = 1; f <= 87; ++f)
    {
        // The dot's position is the alpha-weighted centroid of the lamp frame. The fader thumb is
        // taken from its nearly opaque pixels (alpha above 200), each weighted 1.
        const auto dot = centroid(lamp.width, 12, [&](int x, int y) { return lamp.premultiplied(x, f * 12 + y)[3]; });
        const auto thumb =
            centroid(speed.width, 33,
                     [&](int x, int y) { return speed.at(x, (f - 1) * 33 + y).getAlpha() > 200 ? 1.0f : 0.0f; });
        ASSERT_GT(dot.weight, 0.0f) << "frame " << f;
        EXPECT_GT(dot.x, previous) << "frame " << f;
        // The dot must lie within 1.5 pixels of the thumb horizontally and must move right every
        // frame.
        EXPECT_NEAR(thumb.x, dot.x, 1.5f) << "lamp frame " << f << " over Speed frame " << f - 1;
        previous = dot.x;

        // The dot's colour is nearest to the lamp of its band.
        double r = 0, g = 0, b = 0, w = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < lamp.width; ++x)
            {
                const auto c = lamp.at(x, f * 12 + y);
                const float a = c.getFloatAlpha();
                // Alpha-weighted mean of unpremultiplied colour. w is positive here because
                // dot.weight above, the same alpha sum, was asserted positive.
                r += a * c.getFloatRed(), g += a * c.getFloatGreen(), b += a * c.getFloatBlue(), w += a;
            }
        const float hue = juce::Colour::fromFloatRGBA((float) (r / w), (float) (g / w), (float) (b / w), 1.0f).getHue();
        // 29 frames per band: frames 1-29 are band 0, 30-58 band 1 and 59-87 band 2. The dot's hue
        // must be strictly nearer its band's lamp than either other lamp.
        const int band = (f - 1) / 29;
        for (int other = 0; other < 3; ++other)
        {
            if (other != band)
            {
                EXPECT_LT(hueDistance(hue, lampHue[band]), hueDistance(hue, lampHue[other])) << "frame " << f;
            }
        }
    }
}

TEST(PhaserDisplays, FaderThumbsRunFromTheLeftEndToTheRightEnd)
{
    for (const char* name : {"speedSlider.png", "biasSlider.png", "depthSlider.png", "rampSlider.png"})
    {
        SCOPED_TRACE(name);
        const auto& strip = raster(lyrastel, name);
        // 33-row frames: 87 for the Speed fader and 49 for the other three.
        const int frames = strip.height / 33;
        float previous = -1.0f;
        for (int f = 0; f < frames; ++f)
        {
            const auto thumb = centroid(
                strip.width, 33, [&](int x, int y) { return strip.at(x, f * 33 + y).getAlpha() > 200 ? 1.0f : 0.0f; });
            ASSERT_GT(thumb.weight, 0.0f) << "frame " << f;
            EXPECT_GT(thumb.x, previous) << "frame " << f;
            previous = thumb.x;
            if (f == 0)
            {
                // The first frame's thumb must lie within the left 12% of the width, and the last
                // frame's beyond 88%. In between, the thumb must move right every frame.
                EXPECT_LT(thumb.x, 0.12f * (float) strip.width) << "frame 0 at the left end";
            }
            if (f == frames - 1)
            {
                EXPECT_GT(thumb.x, 0.88f * (float) strip.width) << "last frame at the right end";
            }
        }
    }
}

//==============================================================================
juce::String runGenerator(const juce::StringArray& arguments, int& exitCode)
{
    juce::ChildProcess process;
    // ARTWORK_TOOL is a path baked in at build time, and the generator's arguments follow it.
    juce::StringArray command{ARTWORK_TOOL};
    command.addArray(arguments);
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // Returns -1 and a message naming the command when the process can't start, so callers see
        // a nonzero code either way.
        exitCode = -1;
        return "could not start " + command.joinIntoString(" ");
    }
    // Reads output until the generator closes its pipes. The wait then allows up to 60 s before
    // the exit code is read.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    exitCode = (int) process.getExitCode();
    return output;
}

struct TempDirectory
{
    // getNonexistentChildFile picks a fresh name, so concurrent or leftover runs don't share a
    // folder.
    juce::File path =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("artwork-run", "");
    TempDirectory() { path.createDirectory(); }
    // Deletes the folder and its contents at scope end, also when an ASSERT returns early from the
    // test.
    ~TempDirectory() { path.deleteRecursively(); }
};

TEST(Generator, WritesTheSameBytesOnEveryRunAsTheBuildEmbeds)
{
    // Two full runs side by side.
    TempDirectory first, second;
    juce::ChildProcess runs[2];
    const juce::File* folders[] = {&first.path, &second.path};
    // Both generators start before either is read, so they run at the same time and each writes
    // into its own folder.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(runs[i].start(
            juce::StringArray{ARTWORK_TOOL, "all", folders[i]->getFullPathName(), "--fonts", ARTWORK_FONT_DIR},
            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    for (auto& run : runs)
    {
        const auto output = run.readAllProcessOutput();
        run.waitForProcessToFinish(60000);
        // A nonzero exit fails the test with the generator's combined output.
        ASSERT_EQ(0u, run.getExitCode()) << output;
    }

    const auto written = first.path.findChildFiles(juce::File::findFiles, true, "*.png");
    ASSERT_FALSE(written.isEmpty());
    int compared = 0;
    for (const auto& file : written)
    {
        const auto relative = file.getRelativePathFrom(first.path);
        EXPECT_TRUE(file.hasIdenticalContentTo(second.path.getChildFile(relative))) << relative << " between runs";
        // Every file of the first run must equal the second run's copy and the build's copy at the
        // same relative path.
        EXPECT_TRUE(file.hasIdenticalContentTo(artDirectory.getChildFile(relative)))
            << relative << " against the build";
        ++compared;
    }
    // The build holds every file a full run writes, contact sheets included, and no other image.
    int built = 0;
    // A build with any extra image in these four folders would count more files than one run
    // wrote, and fails the equality below.
    for (const auto& folder : {"grindvale", "ironsway", "lyrastel", "contact"})
        built += artDirectory.getChildFile(folder).getNumberOfChildFiles(juce::File::findFiles, "*.png");
    EXPECT_EQ(built, compared);
    for (const auto& sheet : {"grindvale", "ironsway", "lyrastel"})
        EXPECT_TRUE(artDirectory.getChildFile("contact").getChildFile(juce::String(sheet) + ".png").existsAsFile())
            << sheet;
}

TEST(Generator, FailsLoudlyWithoutItsFonts)
{
    TempDirectory out;
    int exitCode = 0;
    // Points --fonts at a folder inside the temporary directory that is never created, so no font
    // can be found.
    const auto output = runGenerator({"images", "grindvale", out.path.getFullPathName(), "--fonts",
                                      out.path.getChildFile("no-fonts-here").getFullPathName()},
                                     exitCode);
    EXPECT_NE(0, exitCode);
    EXPECT_TRUE(output.contains("DejaVu")) << output;
    // The output folder must still be empty afterwards, so the generator may not write partial
    // images or create the missing folder before failing.
    EXPECT_EQ(0, out.path.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*")) << "nothing written";
}
} // namespace
