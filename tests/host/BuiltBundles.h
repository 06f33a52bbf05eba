// The plug-in bundles this build made, as the build passes them in STOMPVAULT_BUNDLES
// ("Name=path,Name=path"), so that host-level programs cover every plug-in that exists. Plain C++:
// programs that host the bundles without JUCE use it too.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace stompvault
{
inline std::map<std::string, std::string> builtBundles()
{
    std::map<std::string, std::string> bundles;
    std::istringstream list(STOMPVAULT_BUNDLES);
    for (std::string entry; std::getline(list, entry, ',');)
    {
        if (entry.empty())
            continue;
        const auto equals = entry.find('=');
        if (equals == std::string::npos)
            bundles[entry] = "";
        else
            bundles[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return bundles;
}

inline std::vector<std::string> builtPlugins()
{
    std::vector<std::string> names;
    for (const auto& entry : builtBundles())
        names.push_back(entry.first);
    return names;
}
} // namespace stompvault
