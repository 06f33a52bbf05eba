// Palette reduction and PNG writing (see PalettePng.h), through the system's libpng.
#include "PalettePng.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace editorhost
{
namespace
{
// One distinct RGB value of the picture and the number of pixels that have it; the median cut
// reorders ranges of these and weights its choices by count.
struct ColourCount
{
    std::array<int, 3> rgb;
    juce::int64 count;
};

juce::uint32 rgbKey(juce::Colour colour)
{
    // Masks off alpha, so pixels that differ only in alpha count as one colour: 0x80ff0000 and
    // 0xffff0000 both give 0xff0000.
    return (juce::uint32) colour.getARGB() & 0xffffffu;
}

// Weights each colour by its pixels: (0,0,0) on 1 pixel and (255,0,0) on 3 give red 765 / 4 =
// 191.25, rounded to 191.
juce::Colour meanColour(std::vector<ColourCount>::const_iterator begin, std::vector<ColourCount>::const_iterator end)
{
    std::array<double, 3> sum{};
    double total = 0.0;
    for (auto it = begin; it != end; ++it)
    {
        for (int c = 0; c < 3; ++c)
            sum[(size_t) c] += (double) it->rgb[(size_t) c] * (double) it->count;
        total += (double) it->count;
    }
    const auto component = [&](int c) { return (juce::uint8) juce::roundToInt(sum[(size_t) c] / total); };
    return juce::Colour(component(0), component(1), component(2));
}
} // namespace

std::vector<juce::Colour> medianCutPalette(const juce::Image& picture, int maxColours)
{
    std::unordered_map<juce::uint32, juce::int64> histogram;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ++histogram[rgbKey(picture.getPixelAt(x, y))];

    std::vector<ColourCount> colours;
    colours.reserve(histogram.size());
    for (const auto& [key, count] : histogram)
        colours.push_back({{(int) (key >> 16) & 0xff, (int) (key >> 8) & 0xff, (int) key & 0xff}, count});

    // Boxes are ranges of `colours`; the box with the widest spread, weighted by its pixels, is cut
    // at the pixel median of its widest channel until there are enough boxes or none can be cut.
    struct Box
    {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    const auto spread = [&](const Box& box, int& widestChannel)
    {
        int best = -1;
        for (int c = 0; c < 3; ++c)
        {
            const auto [lo, hi] = std::minmax_element(
                colours.begin() + (long) box.begin, colours.begin() + (long) box.end,
                [c](const ColourCount& a, const ColourCount& b) { return a.rgb[(size_t) c] < b.rgb[(size_t) c]; });
            const int range = hi->rgb[(size_t) c] - lo->rgb[(size_t) c];
            if (range > best)
            {
                best = range;
                widestChannel = c;
            }
        }
        return best;
    };

    while ((int) boxes.size() < maxColours)
    {
        double bestScore = 0.0;
        // Stays boxes.size() when nothing can be cut; since distinct keys differ in some channel,
        // that means every box holds one colour, so a picture with few colours keeps them exactly.
        size_t bestBox = boxes.size();
        int bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            int channel = 0;
            const int range = spread(boxes[i], channel);
            juce::int64 pixels = 0;
            for (size_t k = boxes[i].begin; k < boxes[i].end; ++k)
                pixels += colours[k].count;
            // The square root keeps small, saturated details (meter segments, knob rings) from
            // losing their colours to the large textured areas.
            const double score = (double) range * std::sqrt((double) pixels);
            if (range > 0 && score > bestScore)
            {
                bestScore = score;
                bestBox = i;
                bestChannel = channel;
            }
        }
        if (bestBox == boxes.size())
            break;

        auto& box = boxes[bestBox];
        const auto first = colours.begin() + (long) box.begin;
        const auto last = colours.begin() + (long) box.end;
        // Sorting just this box's range along the chosen channel leaves the other boxes' ranges
        // intact and puts low values of that channel before high ones.
        std::sort(first, last,
                  [bestChannel](const ColourCount& a, const ColourCount& b)
                  { return a.rgb[(size_t) bestChannel] < b.rgb[(size_t) bestChannel]; });
        juce::int64 total = 0;
        for (auto it = first; it != last; ++it)
            total += it->count;
        juce::int64 running = 0;
        size_t cut = box.begin;
        // Takes colours while the lower part stays within half the pixels, and always leaves one
        // for the upper box: counts 5, 3, 2 (total 10) cut after the 5, giving boxes {5} and {3,
        // 2}.
        while (cut < box.end - 1 && running + colours[cut].count <= total / 2)
            running += colours[cut++].count;
        // When the first colour alone holds more than half, as with counts 9 and 1, the loop stops
        // at once, and this moves the cut past it so that neither box is empty.
        cut = std::max(cut, box.begin + 1);
        const Box upper{cut, box.end};
        box.end = cut;
        // The upper box is copied out and `box` shrunk before push_back, which may reallocate and
        // leave the reference dangling.
        boxes.push_back(upper);
    }

    std::vector<juce::Colour> palette;
    for (const auto& box : boxes)
        palette.push_back(meanColour(colours.begin() + (long) box.begin, colours.begin() + (long) box.end));
    return palette;
}

bool writePalettePng(const juce::Image& picture, const juce::File& file, int maxColours)
{
    if (!picture.isValid())
        return false;
    // Clamping to 1..256 keeps every palette index within a png_byte and the palette within what a
    // PLTE chunk can hold.
    const auto palette = medianCutPalette(picture, juce::jlimit(1, 256, maxColours));

    // Caches the chosen index per RGB key, so the linear palette search runs once per distinct
    // colour rather than once per pixel.
    std::unordered_map<juce::uint32, png_byte> nearest;
    const auto indexOf = [&](juce::Colour colour)
    {
        const auto key = rgbKey(colour);
        if (const auto found = nearest.find(key); found != nearest.end())
            return found->second;
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < palette.size(); ++i)
        {
            const int dr = palette[i].getRed() - colour.getRed();
            const int dg = palette[i].getGreen() - colour.getGreen();
            const int db = palette[i].getBlue() - colour.getBlue();
            // Squared RGB distance, at most 3 × 255² = 195075, well within int; with the strict
            // comparison below, ties go to the lower index.
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = (int) i;
            }
        }
        return nearest[key] = (png_byte) best;
    };

    const int width = picture.getWidth();
    const int height = picture.getHeight();
    std::vector<png_byte> indices((size_t) width * (size_t) height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[(size_t) y * (size_t) width + (size_t) x] = indexOf(picture.getPixelAt(x, y));

    std::vector<png_color> entries;
    for (const auto& colour : palette)
        entries.push_back({colour.getRed(), colour.getGreen(), colour.getBlue()});

    FILE* out = std::fopen(file.getFullPathName().toRawUTF8(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false; // set after setjmp: must survive a longjmp
    // libpng reports errors by longjmp back into this setjmp, which then returns non-zero and
    // skips the rest of the block, leaving ok false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, out);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, entries.data(), (int) entries.size());
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, indices.data() + (size_t) y * (size_t) width);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed on every path after it opened; a failed close or an aborted write both
    // give false.
    return std::fclose(out) == 0 && ok;
}
} // namespace editorhost
