// The plug-in bundles this build made, as the build passes them in STOMPVAULT_BUNDLES
// ("Name=path,Name=path"), so that host-level programs cover every plug-in that exists.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>
#include <vector>

inline std::map<std::string, std::string> builtBundles()
{
    std::map<std::string, std::string> bundles;
    for (const auto& entry : juce::StringArray::fromTokens(STOMPVAULT_BUNDLES, ",", ""))
        bundles[entry.upToFirstOccurrenceOf("=", false, false).toStdString()] =
            entry.fromFirstOccurrenceOf("=", false, false).toStdString();
    return bundles;
}

inline std::vector<std::string> builtPlugins()
{
    std::vector<std::string> names;
    for (const auto& entry : builtBundles())
        names.push_back(entry.first);
    return names;
}
