// Running JUCE's message loop by hand, in programs that have no loop of their own to run it (the
// editor tests and the editor benchmark): JUCE's modal loops are not compiled in.
#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own message-queue step on Linux.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace stompvault
{
// Dispatches JUCE's messages (timers among them) on the calling thread, which must be JUCE's
// message thread, for about `milliseconds`.
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
} // namespace stompvault
