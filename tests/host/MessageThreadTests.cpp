// The plug-in client's own message thread, as patched to wait for events instead of polling: a
// message posted from another thread still runs at once, and the thread stops and starts again
// without delay (the client stops it when a host run loop takes over, and starts it again after).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The X headers the thread needs define macros that clash with GoogleTest's names: they come last.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"

namespace
{
// This program lengthens the thread's idle wait to ten minutes (see its CMake lines): a message
// that had to wait for the wait to end would miss this bound by far, while a prompt one meets it
// even on a busy machine or under the sanitizers.
constexpr int promptMilliseconds = 20000;
static_assert(STOMPVAULT_MESSAGE_THREAD_IDLE_WAIT_MS > 20 * promptMilliseconds);

bool postAndAwait()
{
    juce::WaitableEvent ran;
    juce::MessageManager::callAsync([&ran] { ran.signal(); });
    return ran.wait(promptMilliseconds);
}
} // namespace

// One thread for the whole program: once the last user lets it go, the framework refuses messages
// for good (as in a plug-in that is unloaded).
TEST(PluginMessageThread, MessagesPostedWhileItIdlesRunPromptlyAndItStopsAndStartsAtOnce)
{
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
    ASSERT_TRUE(messageThread->isRunning());
    for (int round = 0; round < 5; ++round)
    {
        // Long enough for the thread to be back in its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(postAndAwait()) << round;
    }

    const auto before = std::chrono::steady_clock::now();
    messageThread->stop();
    const auto stopped = std::chrono::steady_clock::now() - before;
    EXPECT_FALSE(messageThread->isRunning());
    EXPECT_LT(stopped, std::chrono::milliseconds(promptMilliseconds));

    messageThread->start();
    EXPECT_TRUE(messageThread->isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(postAndAwait());
}
