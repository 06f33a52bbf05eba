// Font building for the editor: typeface resolution and JUCE 7's Font constructor.
#include "EditorFont.h"

namespace stompvault
{
const juce::String fallbackTypefaceName{"DejaVu Sans"};

juce::String installedTypefaceName(const juce::String& preferred)
{
    if (preferred.isEmpty())
        return preferred;
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed.contains(preferred) ? preferred : fallbackTypefaceName;
}

juce::Font makeEditorFont(const juce::String& typefaceName, float height, int styleFlags)
{
    const juce::String name = installedTypefaceName(typefaceName);
    if (name.isEmpty())
        return juce::Font(height, styleFlags);
    return juce::Font(name, height, styleFlags);
}
} // namespace stompvault
