// The image table the phaser plug-in hands to its panel, built from its real embedded art: every
// entry decodes and has the size its widget or display assumes (so the frame counts the panel
// derives are 87 and 49 slider frames, 88 lamp frames and 7 indicator frames), and images of the
// same size are distinct entries.
#include "JuceTestEnvironment.h"
#include "LyrastelArtwork.h"

#include <gtest/gtest.h>

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

struct EntryCase
{
    std::string name;
    const EmbeddedImage* (*entry)();
    int width;
    int height;
};

class PhaserArtworkEntry : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(PhaserArtworkEntry, IsTheImageItsPanelPartDraws)
{
    const juce::Image image = loadEmbeddedImage(*GetParam().entry());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), GetParam().width);
    EXPECT_EQ(image.getHeight(), GetParam().height);
}

const LyrastelArtwork& art()
{
    return pluginLyrastelArtwork();
}

INSTANTIATE_TEST_SUITE_P(Entries, PhaserArtworkEntry,
                         ::testing::Values(EntryCase{"speedSlider", [] { return &art().sliders[0]; }, 346, 2871},
                                           EntryCase{"biasSlider", [] { return &art().sliders[1]; }, 114, 1617},
                                           EntryCase{"depthSlider", [] { return &art().sliders[2]; }, 114, 1617},
                                           EntryCase{"rampSlider", [] { return &art().sliders[3]; }, 114, 1617},
                                           EntryCase{"slowSwitch", [] { return &art().presetSwitches[0]; }, 48, 96},
                                           EntryCase{"mediumSwitch", [] { return &art().presetSwitches[1]; }, 48, 96},
                                           EntryCase{"fastSwitch", [] { return &art().presetSwitches[2]; }, 48, 96},
                                           EntryCase{"speedLamp", [] { return &art().speedLamp; }, 346, 1056},
                                           EntryCase{"presetIndicator", [] { return &art().presetIndicator; }, 344,
                                                     378}),
                         [](const ::testing::TestParamInfo<EntryCase>& testInfo) { return testInfo.param.name; });

TEST(PhaserArtwork, SameSizedImagesAreDistinctEntries)
{
    const void* small[] = {art().sliders[1].data, art().sliders[2].data, art().sliders[3].data};
    const void* switches[] = {art().presetSwitches[0].data, art().presetSwitches[1].data, art().presetSwitches[2].data};
    for (const auto* group : {small, switches})
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_NE(group[i], group[j]) << i << " " << j;
}
} // namespace
