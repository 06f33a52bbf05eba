// The scenario thread beside the message loop (see MessageLoop.h).
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace stompvault::editorhost
{
int runBesideMessageLoop(std::function<int()> scenario)
{
    auto* messageManager = juce::MessageManager::getInstance();
    jassert(messageManager->isThisTheMessageThread());

    // The scenario thread writes this, and this thread reads it only after the join below, which
    // orders the write before the read.
    int result = 1;
    std::thread scenarioThread(
        [&result, &scenario, messageManager]
        {
            result = scenario();
            // Stopping the loop makes runDispatchLoop below return, so this thread goes on to
            // join.
            messageManager->stopDispatchLoop();
        });
    messageManager->runDispatchLoop();
    scenarioThread.join();
    return result;
}

void onMessageThread(const std::function<void()>& work)
{
    // Waiting here would deadlock: the queued call could run only once this thread got back to the
    // loop it is blocking.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        work();
        return;
    }
    juce::WaitableEvent done;
    juce::MessageManager::callAsync(
        [&work, &done]
        {
            work();
            done.signal();
        });
    // The wait keeps `work` and `done`, which the lambda captures by reference, alive until the
    // message thread has run it.
    done.wait();
}

void waitMilliseconds(int milliseconds)
{
    juce::Thread::sleep(milliseconds);
}
} // namespace stompvault::editorhost
