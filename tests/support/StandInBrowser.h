// A stand-in for the desktop's browser opener, so that a test can press a window's web links (or
// fail to keep a key from pressing them) without opening a browser: for the object's life a folder
// put first on $PATH holds `xdg-open` and `x-www-browser` scripts that only note, one line per
// launch, the arguments they were started with. Also the count of this process's children, for
// tests that launches leave no process behind.
//
// Create it on the test's main thread before anything else runs a program; it changes the
// process's environment.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace stompvault
{
class StandInBrowser
{
public:
    StandInBrowser()
    {
        folder = juce::File::createTempFile("stand-in-browser");
        folder.createDirectory();
        log = folder.getChildFile("launches.log");
        // One line per launch, written with one append: the argument count, then each argument
        // in brackets, so a word split or joined by a shell would show.
        const juce::String script = "#!/bin/sh\n"
                                    "line=\"$#\"\n"
                                    "for argument in \"$@\"; do line=\"$line [$argument]\"; done\n"
                                    "printf '%s\\n' \"$line\" >> '"
            + log.getFullPathName() + "'\n";
        for (const char* name : {"xdg-open", "x-www-browser"})
        {
            const auto program = folder.getChildFile(name);
            program.replaceWithText(script, false, false, "\n");
            program.setExecutePermission(true);
        }
        previousPath = std::getenv("PATH") != nullptr ? juce::String(std::getenv("PATH")) : juce::String();
        setenv("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~StandInBrowser()
    {
        setenv("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // The launches noted so far, one line each ("1 [https://...]" for one argument), sorted.
    juce::StringArray launches() const
    {
        juce::StringArray lines;
        log.readLines(lines);
        lines.removeEmptyStrings();
        lines.sort(false);
        return lines;
    }

private:
    juce::File folder;
    juce::File log;
    juce::String previousPath;
};

// The number of processes whose parent is this process, running or defunct.
inline int childProcessCount()
{
    int count = 0;
    const auto self = juce::String(static_cast<int>(getpid()));
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        // /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold spaces and parentheses.
        const auto stat = entry.getFile().getChildFile("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
        if (fields.size() > 1 && fields[1] == self)
            ++count;
    }
    return count;
}
} // namespace stompvault
