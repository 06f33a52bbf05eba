// Drives a host scenario the way a DAW's own threads would: the calling thread becomes JUCE's
// message thread and runs its dispatch loop (timers, X events of the host and of the hosted
// plug-in, which shares the host's run loop), while the scenario runs on a thread of its own and
// hands the work that belongs on the message thread over to it.
#pragma once

#include <functional>

namespace stompvault::editorhost
{
// Runs `scenario` on a new thread while this thread runs the message loop; returns the scenario's
// result once it has finished. Call once per process, from the thread that created JUCE's
// MessageManager, after juce::ScopedJuceInitialiser_GUI.
int runBesideMessageLoop(std::function<int()> scenario);

// Runs `work` on the message thread and returns when it is done. Called from the scenario thread;
// called on the message thread itself it runs `work` at once.
void onMessageThread(const std::function<void()>& work);

// Lets the message loop run for the given time (the scenario thread sleeps).
void waitMilliseconds(int milliseconds);
} // namespace stompvault::editorhost
