// The raw VST3 test host: module loading, the host objects the plug-in talks to, audio blocks and
// views in X11 windows (see RawVst3Host.h for the contract).
#include "RawVst3Host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace stompvault::rawhost
{
using namespace Steinberg;

namespace
{
// The module entry points a Linux VST3 bundle exports.
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (*) ();

// The longest a serve pass waits in poll(), so that handlers and timers registered meanwhile from
// another thread are served soon.
constexpr std::chrono::milliseconds longestPoll{10};

std::runtime_error failure(const std::string& what)
{
    return std::runtime_error("raw VST3 host: " + what);
}

// Encodes one code point as one to four UTF-8 bytes, chosen by its range. For example U+00E9 (233)
// takes the two-byte form: 0xC0 | (233 >> 6) gives 0xC3, and 0x80 | (233 & 0x3F) gives 0xA9. Its
// only caller never passes a surrogate, because those become U+FFFD first.
void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80)
        text += (char) code;
    else if (code < 0x800)
    {
        text += (char) (0xC0 | (code >> 6));
        text += (char) (0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        text += (char) (0xE0 | (code >> 12));
        text += (char) (0x80 | ((code >> 6) & 0x3F));
        text += (char) (0x80 | (code & 0x3F));
    }
    else
    {
        // The four-byte form covers everything from U+10000 up. The largest value toUtf8 can build
        // from a surrogate pair is 0x10FFFF, so 3 bits of it land in the lead byte.
        text += (char) (0xF0 | (code >> 18));
        text += (char) (0x80 | ((code >> 12) & 0x3F));
        text += (char) (0x80 | ((code >> 6) & 0x3F));
        text += (char) (0x80 | (code & 0x3F));
    }
}

// The X error handler of the whole process (Xlib keeps one), installed before the host's first
// display connection opens.
// The first few errors are printed; the framework's own window code causes harmless ones on a
// display without a window manager (it asks for properties whose atoms do not exist there).
std::atomic<int> x11Errors{0};
// Up to this count errors are printed. After that they are only counted, and the error that
// reaches this count also prints a notice saying so.
constexpr int printedX11Errors = 5;

// Returning instead of exiting keeps the process alive, which Xlib's default handler would not do.
// The return value itself is ignored by Xlib.
int countX11Error(Display* display, XErrorEvent* event)
{
    // The increment is atomic because errors can arrive from other threads' display connections.
    // It yields this error's own sequence number, so each error gets its own print decision.
    const int number = ++x11Errors;
    if (number > printedX11Errors)
        return 0;
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, (int) sizeof text);
    std::fprintf(stderr, "raw VST3 host: X error %d (%s), request %d.%d, resource 0x%lx%s\n", (int) event->error_code,
                 text, (int) event->request_code, (int) event->minor_code, event->resourceid,
                 number == printedX11Errors ? " (further X errors are only counted)" : "");
    return 0;
}

Display* openDisplay()
{
    // XInitThreads has to come before any other Xlib call for Xlib to be used from several
    // threads. call_once runs it and installs the handler exactly once, whichever thread first
    // opens a display through here.
    static std::once_flag prepared;
    std::call_once(prepared,
                   []
                   {
                       XInitThreads();
                       XSetErrorHandler(countX11Error);
                   });
    // A null name makes Xlib take the display from $DISPLAY. On failure this returns null.
    return XOpenDisplay(nullptr);
}
} // namespace

std::string toUtf8(const Vst::TChar* text, std::size_t capacity)
{
    std::string result;
    if (text == nullptr)
        return result;
    constexpr char32_t replacement = 0xFFFD;
    // Stops at the first zero unit or after `capacity` units, whichever comes first, so an
    // unterminated String128 is still read safely.
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
    {
        const char32_t unit = (char16_t) text[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
        // A pair is decoded only when its low half also lies within `capacity`. A high surrogate
        // that is last, or is followed by anything else, falls through to U+FFFD. Example: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            appendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + ((char32_t) text[i + 1] - 0xDC00));
            // Skips the low half, which was consumed with the high one.
            ++i;
        }
        else
            appendUtf8(result, high || low ? replacement : unit);
    }
    return result;
}

//==================================================================================================
tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Reports zero bytes read before anything can fail, so a refused call never leaves a stale
    // count.
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // The cursor may lie past the end after a seek, so the bytes available are clamped at zero.
    // Example: 10 bytes, cursor 8, asking for 5 reads 2 and leaves the cursor at 10. A read past
    // the end returns kResultOk with 0 bytes.
    const auto available = std::max<std::int64_t>(0, (std::int64_t) data.size() - cursor);
    const auto count = (int32) std::min<std::int64_t>(numBytes, available);
    if (count > 0)
        std::memcpy(buffer, data.data() + cursor, (std::size_t) count);
    cursor += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // When the cursor lies past the end, resize zero-fills the gap. Example: 4 bytes, cursor at 6,
    // writing 2 grows the data to 8 bytes, with bytes 4 and 5 set to zero.
    const auto end = (std::size_t) cursor + (std::size_t) numBytes;
    if (data.size() < end)
        data.resize(end);
    if (numBytes > 0)
        std::memcpy(data.data() + cursor, buffer, (std::size_t) numBytes);
    cursor += numBytes;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    // The origin is chosen by the mode, and pos is then added to it.
    std::int64_t origin = 0;
    switch (mode)
    {
        case IBStream::kIBSeekSet: origin = 0; break;
        case IBStream::kIBSeekCur: origin = cursor; break;
        case IBStream::kIBSeekEnd: origin = (std::int64_t) data.size(); break;
        default: return kInvalidArgument;
    }
    // Past the end is allowed (a later write fills the gap with zeros); before the start is not,
    // nor beyond what a stream's int32 byte counts can reach.
    if (pos < -origin || pos > std::numeric_limits<std::int32_t>::max() - origin)
        return kResultFalse;
    cursor = origin + pos;
    if (result != nullptr)
        *result = cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = cursor;
    return kResultOk;
}

// HostObject<IBStream> only answers FUnknown and IBStream, so the sizeable interface is answered
// here. Its reference goes onto the one count the stream shares with MemoryStream.
tresult PLUGIN_API SizedMemoryStream::queryInterface(const TUID iid, void** object)
{
    if (object != nullptr && FUnknownPrivate::iidEqual(iid, InterfaceId<ISizeableStream>::get()))
    {
        *object = static_cast<ISizeableStream*>(this);
        addRef();
        return kResultOk;
    }
    return MemoryStream::queryInterface(iid, object);
}

tresult PLUGIN_API SizedMemoryStream::getStreamSize(int64& size)
{
    // Gives the whole byte count, whatever the cursor is.
    size = (int64) bytes().size();
    return kResultOk;
}

tresult PLUGIN_API SizedMemoryStream::setStreamSize(int64)
{
    return kNotImplemented;
}

//==================================================================================================
std::vector<ComponentHandler::Edit> ComponentHandler::edits() const
{
    // Returns a copy taken under the lock, so the test gets a stable snapshot while plug-in
    // threads keep appending.
    std::lock_guard<std::mutex> guard(lock);
    return editRecords;
}

std::vector<ComponentHandler::Restart> ComponentHandler::restarts() const
{
    std::lock_guard<std::mutex> guard(lock);
    return restartRecords;
}

bool ComponentHandler::toldValuesChanged() const
{
    std::lock_guard<std::mutex> guard(lock);
    return std::any_of(restartRecords.begin(), restartRecords.end(),
                       [](const Restart& restart) { return (restart.flags & Vst::kParamValuesChanged) != 0; });
}

bool ComponentHandler::restartedInsideStateCall() const
{
    std::lock_guard<std::mutex> guard(lock);
    return std::any_of(restartRecords.begin(), restartRecords.end(),
                       [](const Restart& restart) { return restart.insideStateCall; });
}

void ComponentHandler::clearRecords()
{
    std::lock_guard<std::mutex> guard(lock);
    editRecords.clear();
    restartRecords.clear();
}

void ComponentHandler::setForwarding(bool forward)
{
    std::lock_guard<std::mutex> guard(lock);
    forwarding = forward;
}

std::vector<ParameterValue> ComponentHandler::takeForwarded()
{
    std::lock_guard<std::mutex> guard(lock);
    // Taking and emptying the queue under one lock means each forwarded edit reaches exactly one
    // process() call. None is lost or delivered twice.
    return std::exchange(forwarded, {});
}

void ComponentHandler::record(EditKind kind, Vst::ParamID id, Vst::ParamValue value)
{
    // A single lock covers both vectors, so forwarded values keep the same order as their records.
    std::lock_guard<std::mutex> guard(lock);
    editRecords.push_back({kind, id, value, std::this_thread::get_id()});
    // Only performEdit carries a value the processor can use. Begin and end are recorded but never
    // forwarded.
    if (kind == EditKind::perform && forwarding)
        forwarded.push_back({id, value});
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id)
{
    record(EditKind::begin, id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    record(EditKind::perform, id, valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id)
{
    record(EditKind::end, id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto thread = std::this_thread::get_id();
    // A restart counts as inside the state call only when it comes on the thread that opened the
    // StateCall. A restart from another thread during it is recorded as false.
    restartRecords.push_back({flags, thread, inStateCall && thread == stateCallThread});
    return kResultOk;
}

ComponentHandler::StateCall::StateCall(ComponentHandler& owner) : handler(owner)
{
    std::lock_guard<std::mutex> guard(handler.lock);
    handler.inStateCall = true;
    // The thread ID is taken here, so restartComponent can tell the state-restoring thread from
    // others.
    handler.stateCallThread = std::this_thread::get_id();
}

ComponentHandler::StateCall::~StateCall()
{
    std::lock_guard<std::mutex> guard(handler.lock);
    // The stale thread ID is left in place, but it is never read once inStateCall is false.
    handler.inStateCall = false;
}

//==================================================================================================
tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // getPointCount converts the size to int32, so an out-of-range index is refused instead of
    // being read.
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    sampleOffset = points[(std::size_t) index].first;
    value = points[(std::size_t) index].second;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Appends without sorting or merging duplicate offsets; the new point's index is its position
    // in the queue.
    points.emplace_back(sampleOffset, value);
    index = getPointCount() - 1;
    return kResultOk;
}

void ParameterChanges::add(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
    int32 index = 0;
    // `index` only receives the queue's position from addParameterData; addPoint then overwrites
    // it with the point's index, which is discarded.
    addParameterData(id, index)->addPoint(sampleOffset, value, index);
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return queues[(std::size_t) index].get();
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // A linear search keeps at most one queue per parameter ID. Adding to an existing ID returns
    // that queue and its position.
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i].get();
        }
    // Each queue lives in its own allocation, so pointers handed to the plug-in stay valid as the
    // vector grows, until clear().
    queues.push_back(std::make_unique<ParamValueQueue>(id));
    index = getParameterCount() - 1;
    return queues.back().get();
}

//==================================================================================================
AudioBlock::AudioBlock(int32 numSamples) : samples(numSamples)
{
    for (auto* buffers : {&inputBuffers, &outputBuffers})
        for (auto& buffer : *buffers)
            buffer.assign((std::size_t) std::max<int32>(numSamples, 0), 0.0f);
    // Built after the buffers exist, because the channel pointers refer to their storage.
    rewire();
}

void AudioBlock::rewire()
{
    // The pointer arrays and bus structures are members, so ProcessData points only into the block
    // itself and stays valid for its lifetime.
    for (int channel = 0; channel < stereoChannels; ++channel)
    {
        inputPointers[(std::size_t) channel] = input(channel);
        outputPointers[(std::size_t) channel] = output(channel);
    }
    inputBus = {};
    inputBus.numChannels = stereoChannels;
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus = {};
    outputBus.numChannels = stereoChannels;
    outputBus.channelBuffers32 = outputPointers.data();

    // Zeroing first resets any field a test changed and leaves every unset field, such as the
    // event lists, null or zero.
    processData = {};
    processData.processMode = Vst::kRealtime;
    processData.symbolicSampleSize = Vst::kSample32;
    processData.numSamples = samples;
    processData.numInputs = 1;
    processData.numOutputs = 1;
    processData.inputs = &inputBus;
    processData.outputs = &outputBus;
    processData.inputParameterChanges = &inputParameterChanges;
    processData.outputParameterChanges = &outputParameterChanges;
    processData.processContext = &processContext;
}

//==================================================================================================
void PlugFrame::serveRunLoop(std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    // do-while gives at least one pass even for a zero duration, so a test can poll once cheaply.
    do
        servePass(deadline);
    while (Clock::now() < deadline);
}

void PlugFrame::servePass(Clock::time_point deadline)
{
    std::vector<Descriptor> watched;
    // The wake time is the earliest of three: the deadline, 10 ms from now, and any timer's due
    // time. Example: deadline in 50 ms and a timer due in 3 ms gives a 3 ms poll.
    auto wake = std::min(deadline, Clock::now() + longestPoll);
    {
        // The registrations are copied under the lock, and handlers are called without it. This
        // lets a handler register or unregister from inside its callback, which a held std::mutex
        // would deadlock on.
        std::lock_guard<std::mutex> guard(lock);
        watched = descriptors;
        for (const auto& timer : timers)
            wake = std::min(wake, timer.due);
    }

    std::vector<pollfd> polled;
    for (const auto& descriptor : watched)
        polled.push_back({descriptor.fd, POLLIN, 0});
    // Rounding up keeps poll from returning just before a timer is due, which would make the pass
    // find nothing due. A wake time already past becomes a zero wait.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
    // With no descriptors, poll only sleeps until the wake time. Any revents (readable, error or
    // hang-up) counts as set.
    if (poll(polled.data(), (nfds_t) polled.size(), (int) std::max<std::int64_t>(wait, 0)) > 0)
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (polled[i].revents != 0 && isRegistered(watched[i]))
                watched[i].handler->onFDIsSet(watched[i].fd);

    std::vector<Linux::ITimerHandler*> timerHandlers;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const auto& timer : timers)
            timerHandlers.push_back(timer.handler);
    }
    for (auto* handler : timerHandlers)
        if (takeDueTimer(handler, Clock::now()))
            handler->onTimer();
}

bool PlugFrame::isRegistered(const Descriptor& descriptor) const
{
    std::lock_guard<std::mutex> guard(lock);
    return std::any_of(descriptors.begin(), descriptors.end(),
                       [&](const Descriptor& registered)
                       { return registered.handler == descriptor.handler && registered.fd == descriptor.fd; });
}

bool PlugFrame::takeDueTimer(Linux::ITimerHandler* handler, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto& timer : timers)
        if (timer.handler == handler && timer.due <= now)
        {
            // The next due time counts from now, not from the old due time, so a late pass does
            // not fire catch-up bursts. Example: 16 ms interval, due at 100, served at 130, next
            // due at 146.
            timer.due = now + timer.interval;
            return true;
        }
    return false;
}

std::size_t PlugFrame::eventHandlerCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return descriptors.size();
}

std::size_t PlugFrame::timerCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return timers.size();
}

void PlugFrame::useRunLoopOf(PlugFrame& owner)
{
    std::lock_guard<std::mutex> guard(lock);
    // Pointing the frame at itself stores nothing. This avoids a frame holding a reference to
    // itself, and a queryInterface that would call itself for ever.
    sharedRunLoop = &owner == this ? nullptr : IPtr<PlugFrame>(&owner);
}

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iid, void** object)
{
    IPtr<PlugFrame> owner;
    // Only IRunLoop is redirected. IPlugFrame and FUnknown are always answered by this frame.
    if (FUnknownPrivate::iidEqual(iid, InterfaceId<Linux::IRunLoop>::get()))
    {
        std::lock_guard<std::mutex> guard(lock);
        owner = sharedRunLoop;
    }
    if (owner)
        return owner->queryInterface(iid, object);
    return HostObject::queryInterface(iid, object);
}

void PlugFrame::setWindow(EditorWindow* window)
{
    std::lock_guard<std::mutex> guard(lock);
    attachedWindow = window;
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    EditorWindow* window = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        window = attachedWindow;
    }
    // The window is resized only when the view asking is the one attached to this frame's window;
    // otherwise only onSize runs.
    if (window != nullptr && window->view() == view)
        window->resize(*newSize);
    // onSize is called in every case, and the view's answer is what the plug-in gets back.
    return view->onSize(newSize);
}

tresult PLUGIN_API PlugFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(lock);
    // Duplicate registrations are kept as separate entries. The handler is then called once for
    // each entry whose descriptor is set.
    descriptors.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto before = descriptors.size();
    // Removes every descriptor the handler registered, and answers kResultFalse when it had none.
    descriptors.erase(std::remove_if(descriptors.begin(), descriptors.end(),
                                     [&](const Descriptor& descriptor) { return descriptor.handler == handler; }),
                      descriptors.end());
    return descriptors.size() < before ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval is refused, since the timer would be due on every pass.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(lock);
    // The interval is capped at INT32_MAX milliseconds before conversion.
    const std::chrono::milliseconds interval{(std::int64_t) std::min<Linux::TimerInterval>(milliseconds, INT32_MAX)};
    // Registering the same handler again replaces its interval and restarts it from now, so each
    // handler has at most one timer.
    for (auto& timer : timers)
        if (timer.handler == handler)
        {
            timer = {handler, interval, Clock::now() + interval};
            return kResultTrue;
        }
    timers.push_back({handler, interval, Clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto before = timers.size();
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const Timer& timer) { return timer.handler == handler; }),
        timers.end());
    return timers.size() < before ? kResultTrue : kResultFalse;
}

//==================================================================================================
tresult PLUGIN_API HostApplication::getName(Vst::String128 result)
{
    if (result == nullptr)
        return kInvalidArgument;
    std::size_t i = 0;
    // Each char of the name is widened to a UTF-16 unit, and the loop stops at 127 units to leave
    // room for the terminator.
    for (; name[i] != 0 && i + 1 < 128; ++i)
        result[i] = (Vst::TChar) name[i];
    result[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** object)
{
    // No objects are offered, so a plug-in that asks for a host message gets kNotImplemented and a
    // null object.
    if (object != nullptr)
        *object = nullptr;
    return kNotImplemented;
}

//==================================================================================================
Plugin::Plugin(const std::string& bundlePath)
{
    try
    {
        // load may throw partway through. unload checks a flag or pointer for each step, so it
        // undoes only what was done.
        load(bundlePath);
    }
    catch (...)
    {
        unload();
        throw;
    }
}

Plugin::~Plugin()
{
    unload();
}

void Plugin::load(const std::string& bundlePath)
{
    const std::filesystem::path bundle(bundlePath);
    // Removes the ".vst3" extension. Example: "/p/Fuzz.vst3" becomes
    // "/p/Fuzz.vst3/Contents/x86_64-linux/Fuzz.so".
    const auto name = bundle.filename().replace_extension().string();
    const auto modulePath = (bundle / "Contents" / "x86_64-linux" / (name + ".so")).string();

    // RTLD_NOW resolves every symbol now, so a missing dependency fails here and not in a later
    // call. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw failure("dlopen " + modulePath + ": " + dlerror());
    auto moduleEntry = reinterpret_cast<ModuleEntryFunction>(dlsym(library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryFunction>(dlsym(library, "GetPluginFactory"));
    // ModuleExit is required up front, because unload looks it up again to pair it with
    // ModuleEntry.
    if (moduleEntry == nullptr || getFactory == nullptr || dlsym(library, "ModuleExit") == nullptr)
        throw failure(modulePath + " lacks ModuleEntry, ModuleExit or GetPluginFactory");
    if (!moduleEntry(library))
        throw failure("ModuleEntry of " + modulePath + " failed");
    // Set only after ModuleEntry succeeds, so ModuleExit runs only for a module that was entered.
    entered = true;

    factory = owned(getFactory());
    if (!factory)
        throw failure("GetPluginFactory of " + modulePath + " returned null");
    if (auto factory3 = queryInterface<IPluginFactory3>(factory))
        factory3->setHostContext(static_cast<Vst::IHostApplication*>(hostObject));

    FUnknown* context = static_cast<Vst::IHostApplication*>(hostObject);
    // Classes are tried in factory order, and the loop stops at the first audio-effect class that
    // yields an IComponent.
    for (int32 i = 0; i < factory->countClasses() && !componentObject; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* object = nullptr;
        if (factory->createInstance(info.cid, InterfaceId<Vst::IComponent>::get(), &object) == kResultOk && object)
            componentObject = owned(static_cast<Vst::IComponent*>(object));
    }
    if (!componentObject)
        throw failure(modulePath + " made no audio component");
    if (componentObject->initialize(context) != kResultOk)
        throw failure("the component's initialize failed");
    componentInitialized = true;
    // The processor is the same object as the component, reached through a second counted
    // reference.
    processorObject = queryInterface<Vst::IAudioProcessor>(componentObject);
    if (!processorObject)
        throw failure("the component is no IAudioProcessor");

    TUID controllerClass{};
    void* object = nullptr;
    // Three separate failures are handled alike: no controller class ID, a failed create, or a
    // null object.
    if (componentObject->getControllerClassId(controllerClass) != kResultOk
        || factory->createInstance(controllerClass, InterfaceId<Vst::IEditController>::get(), &object) != kResultOk
        || object == nullptr)
        throw failure("the controller named by getControllerClassId cannot be made");
    controllerObject = owned(static_cast<Vst::IEditController*>(object));
    if (controllerObject->initialize(context) != kResultOk)
        throw failure("the controller's initialize failed");
    controllerInitialized = true;

    componentConnection = queryInterface<Vst::IConnectionPoint>(componentObject);
    controllerConnection = queryInterface<Vst::IConnectionPoint>(controllerObject);
    if (!componentConnection || !controllerConnection)
        throw failure("the component or the controller is no IConnectionPoint");
    // Both directions are connected, so each side can send messages to the other.
    componentConnection->connect(controllerConnection);
    controllerConnection->connect(componentConnection);
    connected = true;

    controllerObject->setComponentHandler(handlerObject);

    // The controller receives the component's current state, so its parameters start out matching
    // the processor's.
    auto state = make<MemoryStream>(componentState());
    controllerObject->setComponentState(state);
}

void Plugin::unload()
{
    // Processing is stopped first, because the component must be inactive before it is
    // disconnected and terminated.
    if (processing || active)
        stopProcessing();
    if (connected)
    {
        componentConnection->disconnect(controllerConnection);
        controllerConnection->disconnect(componentConnection);
        connected = false;
    }
    // The handler is cleared before terminate, so the controller cannot call it during teardown.
    if (controllerObject)
        controllerObject->setComponentHandler(nullptr);
    if (componentInitialized)
        componentObject->terminate();
    if (controllerInitialized)
        controllerObject->terminate();
    componentInitialized = controllerInitialized = false;
    componentConnection = nullptr;
    controllerConnection = nullptr;
    // Every reference is released before ModuleExit and dlclose, because the objects' code lives
    // in the library being unloaded.
    processorObject = nullptr;
    componentObject = nullptr;
    controllerObject = nullptr;
    factory = nullptr;
    if (entered)
    {
        if (auto moduleExit = reinterpret_cast<ModuleExitFunction>(dlsym(library, "ModuleExit")))
            moduleExit();
        entered = false;
    }
    if (library != nullptr)
    {
        dlclose(library);
        library = nullptr;
    }
}

std::vector<Vst::ParameterInfo> Plugin::parameters() const
{
    std::vector<Vst::ParameterInfo> result;
    // Indices whose getParameterInfo fails are skipped. The result can therefore be shorter than
    // the count, while keeping the controller's order.
    const auto count = controllerObject->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info{};
        if (controllerObject->getParameterInfo(i, info) == kResultOk)
            result.push_back(info);
    }
    return result;
}

Vst::ParamID Plugin::parameterId(const std::string& title) const
{
    // Returns the first parameter whose title, decoded to UTF-8, matches exactly.
    for (const auto& info : parameters())
        if (toUtf8(info.title) == title)
            return info.id;
    throw failure("no parameter titled \"" + title + "\"");
}

Bytes Plugin::componentState() const
{
    auto stream = make<MemoryStream>();
    if (componentObject->getState(stream) != kResultOk)
        throw failure("the component's getState failed");
    return stream->bytes();
}

Bytes Plugin::controllerState() const
{
    auto stream = make<MemoryStream>();
    if (controllerObject->getState(stream) != kResultOk)
        throw failure("the controller's getState failed");
    return stream->bytes();
}

tresult Plugin::startProcessing(double sampleRate, int32 maxSamplesPerBlock)
{
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxSamplesPerBlock, sampleRate};
    // The steps follow the VST3 order: setup, buses, setActive, setProcessing. The first failure
    // is returned, and the later steps are not tried.
    if (auto result = processorObject->setupProcessing(setup); result != kResultOk)
        return result;
    // Recorded only after setupProcessing accepts it; process() copies it into each block's
    // context.
    processSampleRate = sampleRate;
    for (auto direction : {Vst::kInput, Vst::kOutput})
        if (auto result = componentObject->activateBus(Vst::kAudio, direction, 0, true); result != kResultOk)
            return result;
    if (auto result = componentObject->setActive(true); result != kResultOk)
        return result;
    // Set as soon as setActive succeeds, so stopProcessing still deactivates when setProcessing
    // then fails.
    active = true;
    if (auto result = processorObject->setProcessing(true); result != kResultOk)
        return result;
    processing = true;
    return kResultOk;
}

void Plugin::stopProcessing()
{
    // Undone in reverse order, each step only when it was done.
    if (processing)
        processorObject->setProcessing(false);
    if (active)
        componentObject->setActive(false);
    processing = active = false;
}

tresult Plugin::process(AudioBlock& block)
{
    // Forwarded edits are added at offset 0 alongside any changes the test already put into the
    // block.
    for (const auto& edit : handlerObject->takeForwarded())
        block.inputChanges().add(edit.id, 0, edit.value);
    // Cleared first, so after the call the output changes hold only what the plug-in added for
    // this block.
    block.outputChanges().clear();
    block.context().sampleRate = processSampleRate;
    block.context().projectTimeSamples = samplePosition;
    block.context().continousTimeSamples = samplePosition;
    // The position advances before process runs. With 256-sample blocks, the contexts read 0, 256,
    // 512, and so on.
    samplePosition += block.numSamples();
    const auto result = processorObject->process(block.data());
    // Cleared even when process fails, so the next block never repeats these changes.
    block.inputChanges().clear();
    return result;
}

IPtr<IPlugView> Plugin::createView() const
{
    // createView hands over a new reference, which owned() takes without adding another. A null
    // view gives an empty IPtr.
    return owned(controllerObject->createView(Vst::ViewType::kEditor));
}

//==================================================================================================
bool displayAvailable()
{
    // Goes through openDisplay, so even this check installs the error handler and calls
    // XInitThreads.
    if (auto* display = openDisplay())
    {
        XCloseDisplay(display);
        return true;
    }
    return false;
}

int x11ErrorCount()
{
    return x11Errors;
}

EditorWindow::EditorWindow(Plugin& plugin, IPtr<IPlugView> view) : owner(plugin), plugView(std::move(view))
{
    try
    {
        if (!plugView)
            throw failure("no view to attach");
        if (plugView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
            throw failure("the view does not support X11 embedding");
        // The window has its own display connection, apart from any connection the plug-in opens.
        display = openDisplay();
        if (display == nullptr)
            throw failure("cannot open the X display");

        // The frame is set before getSize and attached, so the view can reach the run loop and
        // resizeView from the start.
        plugView->setFrame(&owner.frame());
        if (plugView->getSize(&windowSize) != kResultOk || windowSize.getWidth() <= 0 || windowSize.getHeight() <= 0)
            throw failure("the view reports no size");
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, (unsigned) windowSize.getWidth(),
                                     (unsigned) windowSize.getHeight(), 0, 0, 0);
        XStoreName(display, window, HostApplication::name);
        XMapWindow(display, window);
        // XSync makes the window exist on the server before the plug-in tries to embed into it.
        XSync(display, False);

        // The frame learns of the window before attached, so a resizeView made during attached
        // already reaches it.
        owner.frame().setWindow(this);
        if (plugView->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID) != kResultOk)
            throw failure("the view refused to attach");
        attached = true;
    }
    catch (...)
    {
        close();
        throw;
    }
}

EditorWindow::~EditorWindow()
{
    close();
}

void EditorWindow::close()
{
    // Children are removed before the window is destroyed, and the frame is cleared only after
    // removed().
    if (attached)
        plugView->removed();
    attached = false;
    owner.frame().setWindow(nullptr);
    if (plugView)
        plugView->setFrame(nullptr);
    plugView = nullptr;
    // The window is destroyed only on a connection that was opened, so a partly built window can
    // close too.
    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    window = 0;
    display = nullptr;
}

ViewRect EditorWindow::size() const
{
    return windowSize;
}

int EditorWindow::childWindowCount() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XSync flushes this connection's pending requests before the tree is read.
    XSync(display, False);
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree(children);
    return (int) count;
}

std::vector<std::uint32_t> EditorWindow::pixels() const
{
    std::vector<std::uint32_t> result;
    XSync(display, False);
    // XGetImage fails on a window that is not viewable; that null makes the result empty.
    XImage* image = XGetImage(display, window, 0, 0, (unsigned) windowSize.getWidth(),
                              (unsigned) windowSize.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return result;
    // Each mask's lowest set bit tells where its channel starts; the top 8 bits of each are kept.
    const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t
    {
        if (mask == 0)
            return 0;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        pixel &= mask;
        while (mask > 0xFF)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        return (std::uint32_t)(mask == 0xFF ? pixel : pixel * 0xFF / mask);
    };
    // Non-true-colour visuals report zero masks, which gives an empty result.
    if (image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0)
    {
        result.reserve((std::size_t) image->width * (std::size_t) image->height);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                const auto pixel = XGetPixel(image, x, y);
                result.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8
                                 | channel(pixel, image->blue_mask));
            }
    }
    XDestroyImage(image);
    return result;
}

void EditorWindow::resize(const ViewRect& newSize)
{
    // Non-positive sizes are ignored, so size() and pixels() never see an empty window.
    if (newSize.getWidth() <= 0 || newSize.getHeight() <= 0)
        return;
    // Recorded first, so size() and pixels() use the new size from here on.
    windowSize = newSize;
    XResizeWindow(display, window, (unsigned) newSize.getWidth(), (unsigned) newSize.getHeight());
    XSync(display, False);
}
} // namespace stompvault::rawhost
