// A connection of our own to the X display, used as a person at the screen would use it: it reads
// the pixels the display shows (not what a component tree would paint) and moves and clicks the
// real pointer and keyboard through the XTest extension, so the events reach whichever X window is
// under the pointer or has the keyboard focus, the hosted plug-in's own window included.
//
// Thread use: one probe belongs to one thread at a time (it is a plain Xlib connection); it does
// not need JUCE's message thread. Screen coordinates are X root-window pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

typedef struct _XDisplay Display;

namespace stompvault::editorhost
{
class DisplayProbe
{
public:
    // Opens the display named by $DISPLAY; isOpen() tells whether that worked.
    DisplayProbe();
    ~DisplayProbe();

    bool isOpen() const { return display != nullptr; }

    // The pixels inside `screenArea` as the display shows them now, as an opaque RGB image; an
    // invalid image when the area lies outside the screen or the display is not open.
    juce::Image capture(juce::Rectangle<int> screenArea) const;

    // Captures `screenArea` every 100 ms until two captures in a row agree and show more than one
    // colour (a window that has finished drawing); returns that picture, or an invalid image
    // when none came within `timeoutMilliseconds`.
    juce::Image captureWhenSteady(juce::Rectangle<int> screenArea, int timeoutMilliseconds) const;

    // Moves the pointer to `position`, or moves it there and presses and releases the first
    // button. Both wait until the X server has taken the events.
    void moveTo(juce::Point<int> position) const;
    void click(juce::Point<int> position) const;

    // Presses and releases a key, as a person at the keyboard does: the event goes to the X window
    // that has the keyboard focus (or, with no window focused, to the one under the pointer).
    enum class Key
    {
        returnKey,
        space,
        escape
    };
    void pressKey(Key key) const;

    // The number of windows on the display, counted through the whole tree under the root.
    int countWindows() const;

    // Readies Xlib for a host process before anything opens the display: thread support (the
    // probe's connection lives on another thread than the framework's) and error handlers that
    // make X protocol errors non-fatal for the whole process: they are counted and reported on
    // stderr instead of ending it through Xlib's default handler, which is otherwise in place
    // because JUCE installs its own handlers only in stand-alone applications. Xlib keeps one
    // handler per process: call installErrorHandlers again if a plug-in may have replaced it.
    static void prepareProcess();
    static void installErrorHandlers();
    static int errorCount();

private:
    Display* display = nullptr;
};
} // namespace stompvault::editorhost
