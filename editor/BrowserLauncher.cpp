// The detached browser launch (see BrowserLauncher.h).
#include "BrowserLauncher.h"

#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr const char* browserOpeners[] = {"xdg-open", "x-www-browser"};

bool isExecutableFile(const juce::File& file)
{
    return file.existsAsFile() && access(file.getFullPathName().toRawUTF8(), X_OK) == 0;
}
} // namespace

namespace stompvault
{
juce::File findBrowserProgram()
{
    const auto folders = juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", "");
    for (const char* name : browserOpeners)
        for (const auto& folder : folders)
            if (juce::File::isAbsolutePath(folder))
                if (const auto program = juce::File(folder).getChildFile(name); isExecutableFile(program))
                    return program;
    return {};
}

bool startDetached(const juce::File& program, const juce::String& argument)
{
    if (!isExecutableFile(program))
        return false;
    // Everything the children use is made before the fork: after it, in a copy of a
    // multi-threaded process, only async-signal-safe calls are allowed.
    const std::string path = program.getFullPathName().toStdString();
    const std::string word = argument.toStdString();
    char* const argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(word.c_str()), nullptr};
    const long descriptorLimit = sysconf(_SC_OPEN_MAX);

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            // Kernels before 5.9 have no close_range: close one by one up to the descriptor limit.
            if (close_range(3, ~0U, 0) != 0)
                for (long fd = 3; fd < descriptorLimit; ++fd)
                    close((int) fd);
            execve(path.c_str(), argv, environ);
            _exit(127);
        }
        _exit(0);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}

bool openInBrowser(const juce::String& address)
{
    return startDetached(findBrowserProgram(), address);
}
} // namespace stompvault
