// Loud but finite input through all three plug-ins as their entry points build them: every pedal
// holds its input at its headroom and the distortion pedals' clipping stages at their floors, so
// the output stays bounded and a huge sample is soon gone.
#include "GrindvaleConfiguration.h"
#include "IronswayConfiguration.h"
#include "LoudInput.h"
#include "LyrastelConfiguration.h"
#include "ShellTestSupport.h"

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

struct KnobSetting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

struct LoudCase
{
    const PluginConfiguration* configuration;
    std::vector<KnobSetting> settings;
};
} // namespace

TEST(LoudInput, EveryPedalBoundsItsOutputAndForgetsASpike)
{
    const KnobSetting defaults{"default knobs", {}};
    const LoudCase cases[] = {
        {&grindvaleConfiguration(), {defaults, {"full Gain", {{"pslider0", 1.0f}}}}},
        {&ironswayConfiguration(), {defaults, {"full Gain", {{"pslider0", 1.0f}}}}},
        {&lyrastelConfiguration(), {defaults, {"fast and deep", {{"pslider0", 1.0f}, {"pslider2", 1.0f}}}}},
    };
    for (const LoudCase& c : cases)
        for (const KnobSetting& setting : c.settings)
            for (double rate : {48000.0, 96000.0})
                for (const LoudInput& input : loudInputs())
                {
                    SCOPED_TRACE(std::string(c.configuration->productName) + ", " + setting.name + ", "
                                 + std::to_string((int) rate) + " Hz");
                    ZelvoksAudioProcessor processor(*c.configuration);
                    for (const auto& [id, value] : setting.values)
                        setParameter(processor, id, value);
                    processor.setRateAndBufferSizeDetails(rate, 512);
                    processor.prepareToPlay(rate, 512);
                    expectBoundedResponse(renderLoud(processor, input, rate, 512), input, c.configuration->productName);
                }
}
