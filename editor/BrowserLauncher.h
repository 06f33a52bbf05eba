// Opening the maker's web pages in the user's browser from inside a host process without leaving
// anything behind in it. (JUCE's own launch starts the browser through /bin/sh and never waits for
// that shell, so each click left a defunct process in the host until the host quit.)
#pragma once

#include <juce_core/juce_core.h>

namespace stompvault
{
// The desktop's browser opener: the first of xdg-open and x-www-browser found as an executable
// file in an absolute folder of $PATH (relative folders are skipped); a default File when none is.
juce::File findBrowserProgram();

// Starts `program` with `argument` as its one argument, detached from this process: a short-lived
// child starts it in a session of its own and exits at once, and is waited for here, so the
// program ends up a child of the system's reaper and no child of this process is left, running or
// defunct. No shell takes part, so the argument reaches the program as one word whatever it
// holds. The program inherits no file descriptor of this process beyond 0, 1 and 2. Returns false
// when `program` is not an executable file or no process could be started; whether the program
// then succeeds is not known. Blocks only for the fork of the short-lived child. Any thread.
bool startDetached(const juce::File& program, const juce::String& argument);

// Opens `address` in the user's browser through findBrowserProgram(); false when there is no
// opener or it could not be started.
bool openInBrowser(const juce::String& address);
} // namespace stompvault
