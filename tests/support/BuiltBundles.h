// The plug-in bundles this build made, as the build hands them to the host-level tests: the
// definition STOMPVAULT_BUNDLES lists "Name=path" entries separated by commas.
#pragma once

#include <juce_core/juce_core.h>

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

// The plug-in names, in a stable order, for parameterised tests.
inline std::vector<std::string> builtPlugins()
{
    std::vector<std::string> names;
    for (const auto& entry : builtBundles())
        names.push_back(entry.first);
    return names;
}
