// The display probe (see DisplayProbe.h): XGetImage of the root window, XTest pointer and key
// events.
#include "DisplayProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>

namespace stompvault::editorhost
{
namespace
{
// Counts every X protocol error that reaches countingErrorHandler, from any connection in the
// process. It is atomic because errorCount may read it from another thread than the one the
// handler runs on.
std::atomic<int> xErrors{0};

// Without a window manager JUCE asks for window-manager properties whose atoms do not exist, one
// error per question: report the first few only.
constexpr int reportedErrors = 3;

int countingErrorHandler(Display* display, XErrorEvent* event)
{
    // The post-increment compares the old count, so only errors one to three are printed. After
    // the third increment xErrors equals reportedErrors, which adds the notice to the third
    // message only; later errors are counted silently.
    if (xErrors++ < reportedErrors)
    {
        char text[128] = {};
        XGetErrorText(display, event->error_code, text, (int) sizeof(text));
        std::fprintf(stderr, "X error ignored: %s (request %d)%s\n", text, (int) event->request_code,
                     xErrors == reportedErrors ? "; further errors are counted only" : "");
    }
    // Returning instead of exiting is what lets the process carry on after an error.
    return 0;
}

int connectionLostHandler(Display*)
{
    // Xlib ends the process after this returns; say why first.
    std::fprintf(stderr, "Lost the connection to the X display\n");
    return 0;
}

// Returns the position of the lowest set bit of a colour mask; for example, 0xff0000 gives 16. A
// zero mask gives 0.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the descendants of `window`, not the window itself: its children plus, recursively,
// theirs. When XQueryTree fails, for instance on a child destroyed meanwhile, that subtree counts
// as zero and the error goes to the installed handler.
int countBelow(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;
    int count = (int) numChildren;
    for (unsigned int i = 0; i < numChildren; ++i)
        count += countBelow(display, children[i]);
    // With no children the list can come back null, so XFree runs only on a real list.
    if (children != nullptr)
        XFree(children);
    return count;
}
} // namespace

// The display stays null when it cannot be opened or lacks XTest, so every method below checks it
// first and then does nothing or returns an empty result.
DisplayProbe::DisplayProbe()
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // The pointer and key methods all depend on XTest, so without it the probe reports itself
    // closed even though capture alone could work.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
    {
        std::fprintf(stderr, "The X display has no XTest extension\n");
        XCloseDisplay(display);
        display = nullptr;
    }
}

DisplayProbe::~DisplayProbe()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

juce::Image DisplayProbe::capture(juce::Rectangle<int> screenArea) const
{
    if (display == nullptr || screenArea.isEmpty())
        return {};
    const auto screen = DefaultScreen(display);
    const juce::Rectangle<int> screenBounds(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // An area reaching past the screen is refused here rather than left to XGetImage to fail. For
    // example, on a 1280-pixel-wide screen, x 1200 with width 100 is refused.
    if (!screenBounds.contains(screenArea))
        return {};

    // XSync waits until the server has handled every earlier request on this connection, such as
    // fake pointer events, before the pixels are read.
    XSync(display, False);
    XImage* pixels =
        XGetImage(display, RootWindow(display, screen), screenArea.getX(), screenArea.getY(),
                  (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    const int redShift = shiftOf(pixels->red_mask);
    const int greenShift = shiftOf(pixels->green_mask);
    const int blueShift = shiftOf(pixels->blue_mask);
    const auto channel = [](unsigned long pixel, unsigned long mask, int shift)
    {
        // Scales a channel of any width to 0..255. For a 5-bit channel, maximum is 31, so 31 maps
        // to 255 and 16 to 16*255/31 = 131. The guard avoids a division by zero for an empty mask.
        const auto maximum = mask >> shift;
        return (juce::uint8)(((pixel & mask) >> shift) * 255 / (maximum != 0 ? maximum : 1));
    };

    juce::Image image(juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false,
                      juce::SoftwareImageType());
    {
        // The inner scope releases the BitmapData before the XImage is freed and the image is
        // returned.
        juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < screenArea.getHeight(); ++y)
            for (int x = 0; x < screenArea.getWidth(); ++x)
            {
                // XGetPixel handles the image's byte order and bits per pixel, at the cost of one
                // call per pixel.
                const auto pixel = XGetPixel(pixels, x, y);
                bitmap.setPixelColour(x, y,
                                      juce::Colour(channel(pixel, pixels->red_mask, redShift),
                                                   channel(pixel, pixels->green_mask, greenShift),
                                                   channel(pixel, pixels->blue_mask, blueShift)));
            }
    }
    XDestroyImage(pixels);
    return image;
}

juce::Image DisplayProbe::captureWhenSteady(juce::Rectangle<int> screenArea, int timeoutMilliseconds) const
{
    // Invalid captures never compare equal, so a failed capture keeps the loop waiting rather than
    // ending it.
    const auto samePixels = [](const juce::Image& a, const juce::Image& b)
    {
        if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    // An area of a single colour, such as a window not yet painted, counts as undrawn. An empty
    // image also gives false.
    const auto hasDrawing = [](const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y) != image.getPixelAt(0, 0))
                    return true;
        return false;
    };

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    auto previous = capture(screenArea);
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep(100);
        auto current = capture(screenArea);
        if (samePixels(previous, current) && hasDrawing(current))
            return current;
        // Keeping only the newest capture means steadiness is two consecutive frames 100 ms apart
        // agreeing.
        previous = current;
    }
    return {};
}

void DisplayProbe::moveTo(juce::Point<int> position) const
{
    if (display == nullptr)
        return;
    // Screen -1 tells XTest to use the screen the pointer is on now.
    XTestFakeMotionEvent(display, -1, position.x, position.y, CurrentTime);
    XSync(display, False);
}

void DisplayProbe::click(juce::Point<int> position) const
{
    if (display == nullptr)
        return;
    moveTo(position);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    // Each event is synced before the next, so the press reaches the server after the motion and
    // before the release.
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void DisplayProbe::pressKey(Key key) const
{
    if (display == nullptr)
        return;
    // Any key other than returnKey and space maps to Escape.
    const KeySym symbol = key == Key::returnKey ? XK_Return : key == Key::space ? XK_space : XK_Escape;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // Keycode 0 means the current keyboard mapping has no key for the symbol, so nothing is sent.
    if (code == 0)
        return;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

int DisplayProbe::countWindows() const
{
    if (display == nullptr)
        return 0;
    XSync(display, False);
    return countBelow(display, DefaultRootWindow(display));
}

void DisplayProbe::prepareProcess()
{
    // XInitThreads must precede every other Xlib call in the process, so this must run before JUCE
    // or the probe opens a connection.
    XInitThreads();
    installErrorHandlers();
}

void DisplayProbe::installErrorHandlers()
{
    // Both handlers are process-wide and replace whatever was installed before, by JUCE or a
    // plug-in.
    XSetErrorHandler(countingErrorHandler);
    XSetIOErrorHandler(connectionLostHandler);
}

int DisplayProbe::errorCount()
{
    return xErrors.load();
}
} // namespace stompvault::editorhost
