// Measures what the built plug-ins cost a host while they only sit in a session: it loads every
// built bundle through JUCE's VST3 hosting (instances prepared, no editor, no audio running), waits
// for things to settle, then reports per thread of this process the wake-ups per second (voluntary
// context switches) and the share of a core used, read from /proc.
//
// Usage: host_idle_cost [seconds to measure, default 5] [instances per plug-in, default 1]
//                       [bundle paths, default the bundles of this build]
// Not a test: the figures depend on the machine; compare them before and after a change.
#include "BuiltBundles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace stompvault;

namespace
{
struct ThreadSample
{
    std::string name;
    long long wakeUps = 0; // voluntary context switches so far
    long long ticks = 0;   // user + system time so far, in clock ticks
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<int, ThreadSample> sampleThreads()
{
    std::map<int, ThreadSample> threads;
    juce::File tasks("/proc/self/task");
    for (const auto& task : tasks.findChildFiles(juce::File::findDirectories, false))
    {
        const int tid = task.getFileName().getIntValue();
        ThreadSample sample;
        const auto base = task.getFullPathName().toStdString();
        sample.name = juce::String(readFile(base + "/comm")).trim().toStdString();

        std::istringstream status(readFile(base + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sample.wakeUps = std::stoll(line.substr(line.find(':') + 1));

        // Fields 14 and 15 of stat (utime, stime) follow the command name in parentheses.
        const auto stat = readFile(base + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> values;
        for (std::string field; fields >> field;)
            values.push_back(field);
        if (values.size() > 12)
            sample.ticks = std::stoll(values[11]) + std::stoll(values[12]);

        threads[tid] = sample;
    }
    return threads;
}
} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int instancesPerPlugin = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    auto bundles = builtBundles();
    if (argc > 3)
    {
        bundles.clear();
        for (int i = 3; i < argc; ++i)
            bundles[juce::File(argv[i]).getFileNameWithoutExtension().toStdString()] = argv[i];
    }

    for (const auto& [name, path] : bundles)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, path);
        if (types.isEmpty())
        {
            std::cerr << "cannot load " << path << "\n";
            return 1;
        }
        for (int i = 0; i < instancesPerPlugin; ++i)
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
            if (instance == nullptr)
            {
                std::cerr << name << ": " << error << "\n";
                return 1;
            }
            instance->setPlayConfigDetails(2, 2, 48000.0, 512);
            instance->prepareToPlay(48000.0, 512);
            instances.push_back(std::move(instance));
        }
        std::cout << "loaded " << instancesPerPlugin << " x " << name << "\n";
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));

    const auto before = sampleThreads();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = sampleThreads();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));

    double totalWakeUps = 0.0, totalCpu = 0.0;
    std::printf("%8s  %-28s %14s %8s\n", "thread", "name", "wake-ups/s", "% core");
    for (const auto& [tid, end] : after)
    {
        const auto found = before.find(tid);
        if (found == before.end())
            continue;
        const double wakeUps = (end.wakeUps - found->second.wakeUps) / elapsed;
        const double cpu = 100.0 * (end.ticks - found->second.ticks) / ticksPerSecond / elapsed;
        totalWakeUps += wakeUps;
        totalCpu += cpu;
        std::printf("%8d  %-28s %14.1f %8.2f\n", tid, end.name.c_str(), wakeUps, cpu);
    }
    std::printf("%8s  %-28s %14.1f %8.2f\n", "", "all threads", totalWakeUps, totalCpu);

    instances.clear();
    return 0;
}
