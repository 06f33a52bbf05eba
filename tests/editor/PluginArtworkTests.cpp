// The image tables a distortion plug-in hands to its editor, built from its real embedded art:
// every entry decodes and has the size and frame layout the panel showing it assumes, so an entry
// pointing at the wrong image is caught.
#include "DistortionArtwork.h"
#include "JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

struct ImageCase
{
    const char* name;
    const EmbeddedImage& image;
    int width;
    int height;
};

void expectImages(const std::vector<ImageCase>& cases)
{
    for (const auto& c : cases)
    {
        const juce::Image image = loadEmbeddedImage(c.image);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
    }
}

TEST(PluginArtwork, SharedTableEntriesAreTheImagesTheirPanelsDraw)
{
    const EditorArtwork& art = pluginEditorArtwork();
    expectImages({
        {"background", art.background, 480, 672},
        {"inputKnob", art.inputKnob, 66, 4026},
        {"outputKnob", art.outputKnob, 66, 4026},
        {"meterInL", art.meterInL, 126, 250},
        {"meterInR", art.meterInR, 126, 250},
        {"meterOutL", art.meterOutL, 126, 250},
        {"meterOutR", art.meterOutR, 126, 250},
        {"bypassButton", art.bypassButton, 72, 92},
        {"infoButton", art.infoButton, 72, 72},
        {"infoBackground", art.infoBackground, 390, 600},
        {"websiteButton", art.websiteButton, 192, 160},
        {"tooltipsButton", art.tooltipsButton, 192, 144},
        {"supportButton", art.supportButton, 192, 144},
        {"closeButton", art.closeButton, 192, 144},
    });
    // Same-sized images must still be distinct entries.
    const void* distinct[] = {art.inputKnob.data,      art.outputKnob.data,    art.meterInL.data,
                              art.meterInR.data,       art.meterOutL.data,     art.meterOutR.data,
                              art.tooltipsButton.data, art.supportButton.data, art.closeButton.data};
    for (size_t i = 0; i < std::size(distinct); ++i)
        for (size_t j = i + 1; j < std::size(distinct); ++j)
            EXPECT_NE(distinct[i], distinct[j]) << i << " " << j;
}

TEST(PluginArtwork, PedalTableEntriesAreTheImagesTheirPanelDraws)
{
    const GVISArtwork& art = pluginGVISArtwork();
    expectImages({
        {"gainKnob", art.knobs[0], 72, 4392},
        {"bassKnob", art.knobs[1], 72, 4392},
        {"middleKnob", art.knobs[2], 72, 4392},
        {"trebleKnob", art.knobs[3], 72, 4392},
        {"levelKnob", art.knobs[4], 72, 4392},
        {"cabSimSwitch", art.cabSimSwitch, 50, 100},
        {"footswitch", art.footswitch, 75, 150},
        {"statusLed", art.statusLed, 15, 30},
    });
    // The Level knob shows the Gain knob's art; the other knobs have their own.
    EXPECT_EQ(art.knobs[4].size, art.knobs[0].size);
    EXPECT_EQ(std::memcmp(art.knobs[4].data, art.knobs[0].data, static_cast<size_t>(art.knobs[0].size)), 0);
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(art.knobs[i].data, art.knobs[0].data) << i;
}
} // namespace
