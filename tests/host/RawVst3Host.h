// A test host that drives a built .vst3 bundle through the raw VST3 interfaces, the way a DAW does:
// it loads the module itself, creates the audio component and the edit controller as two objects,
// connects them, records what the plug-in tells the host, runs audio blocks, and attaches the
// plug-in's view to a real X11 window whose run loop the test serves. It uses the interface headers
// of the SDK copy that ships with JUCE and nothing else of JUCE or the SDK.
//
// Interface IDs: every SDK header declares its IDs twice, as the class member `I::iid` (defined by
// whichever translation unit compiles the SDK with INIT_CLASS_IID, as stompvault_juce does for
// JUCE's own hosting) and as the header-only constant `I_iid`. This host uses only the constants,
// through InterfaceId<I>, and calls no compiled SDK function: it defines no SDK symbol and needs
// none, so it links into any program, with or without stompvault_juce. Use queryInterface<I>() and,
// for an interface this file does not list, add it with STOMPVAULT_RAWHOST_IID at global scope.
//
// Threads, as the VST3 threading model and real hosts have them:
// - Plugin's own member functions are called from one thread at a time (the test's "UI thread"),
//   except process(), which belongs to one audio thread at a time and may run beside the others.
//   The raw interfaces (component(), controller(), ...) may be called from any thread a test
//   wants to try; createView() in particular is plain controller->createView("editor").
// - ComponentHandler: every member is thread-safe; the plug-in may call it from any thread.
// - PlugFrame: registering and unregistering handlers and timers is thread-safe; serveRunLoop() is
//   called from one thread at a time. A plug-in built with JUCE makes the thread that attaches its
//   view its message thread (as in a DAW, whose GUI thread serves the run loop): attach the view
//   and serve the run loop on the same thread, and serve it regularly while the view is attached,
//   or the plug-in's messages wait. Views that are created but never attached leave the plug-in's
//   own message thread in charge; JUCE hands messages back to that thread only when the module's
//   last view is released, so between removed() and that release, messages wait too.
//
// Lifetimes: objects made with make<T>() are reference counted (IPtr); a plug-in may keep
// references to them. An AudioBlock's parameter changes live as long as the block (a plug-in may
// not keep them past process()). An EditorWindow must be destroyed before the Plugin it shows, and
// every IPlugView a test holds released before the Plugin is destroyed.
#pragma once

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace stompvault::rawhost
{
using Bytes = std::vector<std::uint8_t>;

// The bus layout this host runs: one stereo input bus and one stereo output bus.
constexpr Steinberg::int32 stereoChannels = 2;

// The 16-byte ID of interface I, from the header's own constant (see the top of this file).
template <class Interface>
struct InterfaceId;

#define STOMPVAULT_RAWHOST_IID(Namespace, Name)                                                                        \
    namespace stompvault::rawhost                                                                                      \
    {                                                                                                                  \
    template <>                                                                                                        \
    struct InterfaceId<Namespace::Name>                                                                                \
    {                                                                                                                  \
        static const Steinberg::TUID& get() { return Namespace::Name##_iid; }                                          \
    };                                                                                                                 \
    }
} // namespace stompvault::rawhost

STOMPVAULT_RAWHOST_IID(Steinberg, FUnknown)
STOMPVAULT_RAWHOST_IID(Steinberg, IBStream)
STOMPVAULT_RAWHOST_IID(Steinberg, ISizeableStream)
STOMPVAULT_RAWHOST_IID(Steinberg, IPluginFactory)
STOMPVAULT_RAWHOST_IID(Steinberg, IPluginFactory2)
STOMPVAULT_RAWHOST_IID(Steinberg, IPluginFactory3)
STOMPVAULT_RAWHOST_IID(Steinberg, IPlugView)
STOMPVAULT_RAWHOST_IID(Steinberg, IPlugFrame)
STOMPVAULT_RAWHOST_IID(Steinberg::Linux, IRunLoop)
STOMPVAULT_RAWHOST_IID(Steinberg::Linux, IEventHandler)
STOMPVAULT_RAWHOST_IID(Steinberg::Linux, ITimerHandler)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IComponent)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IAudioProcessor)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IEditController)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IConnectionPoint)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IComponentHandler)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IHostApplication)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IParameterChanges)
STOMPVAULT_RAWHOST_IID(Steinberg::Vst, IParamValueQueue)

namespace stompvault::rawhost
{
// The audio set-up the tests run a plug-in at wherever the set-up is not what they test: a DAW's
// usual rate and block size.
inline constexpr double usualSampleRate = 48000.0;
inline constexpr Steinberg::int32 usualBlockSize = 256;

// `object` asked for interface I: a counted reference, or empty when it has none (or is null).
template <class Interface>
Steinberg::IPtr<Interface> queryInterface(Steinberg::FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(InterfaceId<Interface>::get(), &result) != Steinberg::kResultOk
        || result == nullptr)
        return {};
    return Steinberg::owned(static_cast<Interface*>(result));
}

// The host side of a COM object implementing `Interfaces`: a thread-safe reference count and a
// queryInterface that answers FUnknown and each of the interfaces. A counted object deletes itself
// on its last release; an embedded one (constructed with `counted` false) belongs to its owner and
// only counts.
template <class First, class... More>
class HostObject : public First, public More...
{
public:
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (object == nullptr)
            return Steinberg::kInvalidArgument;
        *object = nullptr;
        if (Steinberg::FUnknownPrivate::iidEqual(iid, InterfaceId<Steinberg::FUnknown>::get()))
            *object = static_cast<Steinberg::FUnknown*>(static_cast<First*>(this));
        else if (!answer<First>(iid, object))
            (void) (answer<More>(iid, object) || ...);
        if (*object == nullptr)
            return Steinberg::kNoInterface;
        addRef();
        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }

    // The references held now, for tests that check that the plug-in gives back what it takes.
    Steinberg::uint32 referenceCount() const { return references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0 && counted)
            delete this;
        return left;
    }

protected:
    explicit HostObject(bool countedObject = true) : counted(countedObject) {}
    virtual ~HostObject() = default;

private:
    template <class Interface>
    bool answer(const Steinberg::TUID iid, void** object)
    {
        if (!Steinberg::FUnknownPrivate::iidEqual(iid, InterfaceId<Interface>::get()))
            return false;
        *object = static_cast<Interface*>(this);
        return true;
    }

    std::atomic<Steinberg::uint32> references{1};
    const bool counted;
};

// A new counted host object: the returned reference is its only one.
template <class T, class... Arguments>
Steinberg::IPtr<T> make(Arguments&&... arguments)
{
    return Steinberg::owned(new T(std::forward<Arguments>(arguments)...));
}

// A zero-terminated UTF-16 text from the plug-in (a String128, for example) as UTF-8; reads at
// most `capacity` units when the plug-in left no terminator. Unpaired surrogates become U+FFFD.
std::string toUtf8(const Steinberg::Vst::TChar* text, std::size_t capacity = 128);

// An IBStream over bytes in memory: read, write (growing the bytes), seek (all three modes;
// a position before the start is refused, one past the end is allowed and reads nothing) and
// tell. Not thread-safe (a stream belongs to one call at a time). A test that needs a stream that
// misbehaves derives from it and overrides the member it wants to break, calling the base for
// normal behaviour.
class MemoryStream : public HostObject<Steinberg::IBStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes contents) : data(std::move(contents)) {}

    const Bytes& bytes() const { return data; }
    std::int64_t position() const { return cursor; }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead = nullptr) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten = nullptr) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                       Steinberg::int64* result = nullptr) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

private:
    Bytes data;
    std::int64_t cursor = 0;
};

// A MemoryStream that also tells its size through ISizeableStream, as the SDK's own memory stream
// (which many hosts hand to plug-ins) does; a plug-in may then take the size first and read the
// bytes in one go. setStreamSize is not supported. A test may derive from it to misbehave.
class SizedMemoryStream : public MemoryStream, public Steinberg::ISizeableStream
{
public:
    using MemoryStream::MemoryStream;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return MemoryStream::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return MemoryStream::release(); }

    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override;
};

// One parameter's value, as a host passes it to the processor.
struct ParameterValue
{
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
};

// The host's IComponentHandler. It records, in the order they arrive, every beginEdit, performEdit
// and endEdit (parameter ID, value for performEdit, calling thread) and every restartComponent
// (flags, calling thread), and answers kResultOk to each. With forwarding on, each performEdit is
// also queued for the processor: Plugin::process() passes the queued values into its next block's
// input parameter changes (at sample offset 0), as a host forwards a user's edit.
// Every member is thread-safe.
class ComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
    enum class EditKind
    {
        begin,
        perform,
        end
    };

    struct Edit
    {
        EditKind kind;
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value; // 0 for begin and end
        std::thread::id thread;
    };

    struct Restart
    {
        Steinberg::int32 flags;
        std::thread::id thread;
        // It came from inside a state call marked with StateCall, on the thread making that call:
        // a host that holds a lock of its own there, which its restartComponent takes too, would
        // have waited for itself for ever. (A restart from another thread meanwhile only waits.)
        bool insideStateCall;
    };

    // Marks, while it lives, that the host is inside a call that restores a state (setState,
    // setComponentState), as a host does that holds its own lock around such calls (one DAW does
    // when it loads a preset). One at a time.
    class StateCall
    {
    public:
        explicit StateCall(ComponentHandler& handler);
        ~StateCall();
        StateCall(const StateCall&) = delete;
        StateCall& operator=(const StateCall&) = delete;

    private:
        ComponentHandler& handler;
    };

    // Copies of what was recorded so far.
    std::vector<Edit> edits() const;
    std::vector<Restart> restarts() const;
    // Whether a restart so far asked the host to read the parameter values again.
    bool toldValuesChanged() const;
    // Whether a restart so far came from inside a StateCall (Restart::insideStateCall).
    bool restartedInsideStateCall() const;
    // Forgets the records (not the queued forwards).
    void clearRecords();

    // Forwarding of performEdit values to the processor; off at first.
    void setForwarding(bool forward);
    // The queued values, oldest first; the queue is empty afterwards.
    std::vector<ParameterValue> takeForwarded();

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

private:
    void record(EditKind kind, Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    mutable std::mutex lock;
    std::vector<Edit> editRecords;
    std::vector<Restart> restartRecords;
    std::vector<ParameterValue> forwarded;
    bool forwarding = false;
    bool inStateCall = false;
    std::thread::id stateCallThread;
};

// One parameter's points within a block, in the order added (the host's job is to add them in
// sample order). Embedded in ParameterChanges.
class ParamValueQueue : public HostObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID parameter) : HostObject(false), id(parameter) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

private:
    Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

// A block's parameter changes, one queue per parameter, for input (the test adds) or output (the
// plug-in adds). Embedded in an AudioBlock; not thread-safe.
class ParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    ParameterChanges() : HostObject(false) {}

    // Adds a point to the parameter's queue, making the queue when it is the first point.
    void add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
    void clear() { queues.clear(); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

private:
    std::vector<std::unique_ptr<ParamValueQueue>> queues;
};

// One 32-bit stereo block: its input and output samples (zeros at first), its parameter changes
// and the ProcessData that points at them (realtime mode, one input and one output bus of
// stereoChannels, a process context). A test may change any field of data() to send odd data;
// rewire() puts the standard wiring back. Not copyable (data() points into the block).
class AudioBlock
{
public:
    explicit AudioBlock(Steinberg::int32 numSamples);
    AudioBlock(const AudioBlock&) = delete;
    AudioBlock& operator=(const AudioBlock&) = delete;

    Steinberg::int32 numSamples() const { return samples; }
    float* input(int channel) { return inputBuffers[(std::size_t) channel].data(); }
    float* output(int channel) { return outputBuffers[(std::size_t) channel].data(); }

    ParameterChanges& inputChanges() { return inputParameterChanges; }
    ParameterChanges& outputChanges() { return outputParameterChanges; }
    Steinberg::Vst::ProcessContext& context() { return processContext; }
    Steinberg::Vst::ProcessData& data() { return processData; }

    void rewire();

private:
    Steinberg::int32 samples;
    std::array<std::vector<float>, stereoChannels> inputBuffers, outputBuffers;
    std::array<float*, stereoChannels> inputPointers{}, outputPointers{};
    Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
    ParameterChanges inputParameterChanges, outputParameterChanges;
    Steinberg::Vst::ProcessContext processContext{};
    Steinberg::Vst::ProcessData processData;
};

class EditorWindow;

// The host's IPlugFrame with the Linux IRunLoop: the plug-in registers file-descriptor handlers
// and timers; serveRunLoop() calls each handler whose descriptor is readable (or in error) and each
// timer that is due, like a DAW's idle loop. Registrations are kept as plain pointers (the plug-in
// owns its handlers) and are called only while registered. resizeView() resizes the window the view
// is attached to and then calls the view's onSize, as the protocol has it.
//
// Each frame is its own run loop unless told to share another frame's (useRunLoopOf), as a host
// that gives all its windows one run loop object does: then the frame answers a query for IRunLoop
// with the other frame, the plug-in registers its handlers there, and the test serves that frame.
class PlugFrame : public HostObject<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>
{
public:
    // From now on a query for IRunLoop answers `owner` (which this frame keeps a reference to),
    // or this frame itself again when `owner` is this frame. Call it while no view uses the frame.
    void useRunLoopOf(PlugFrame& owner);

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;

    // Serves the run loop on the calling thread for `duration` (at least one pass, also for 0).
    void serveRunLoop(std::chrono::milliseconds duration);

    // How many descriptors and timers are registered now.
    std::size_t eventHandlerCount() const;
    std::size_t timerCount() const;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

private:
    friend class EditorWindow;
    using Clock = std::chrono::steady_clock;

    struct Descriptor
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    void servePass(Clock::time_point deadline);
    bool isRegistered(const Descriptor& descriptor) const;
    // Marks the timer's next due time when it is still registered and due; tells whether to call it.
    bool takeDueTimer(Steinberg::Linux::ITimerHandler* handler, Clock::time_point now);
    void setWindow(EditorWindow* window);

    mutable std::mutex lock;
    std::vector<Descriptor> descriptors;
    std::vector<Timer> timers;
    EditorWindow* attachedWindow = nullptr;
    Steinberg::IPtr<PlugFrame> sharedRunLoop; // empty: this frame is its own run loop
};

// The host's IHostApplication: a name, and no objects to create (the component and the controller
// are connected directly, so the plug-in needs no host messages).
class HostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    static constexpr const char* name = "Stompvault raw test host";

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 result) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** object) override;
};

// One plug-in of a bundle, loaded as a DAW loads it. The constructor dlopens
// <bundle>/Contents/x86_64-linux/<Name>.so, calls ModuleEntry and GetPluginFactory, gives the
// factory the host context (IPluginFactory3), creates the audio component (the factory's first
// "Audio Module Class") and the edit controller named by its getControllerClassId as two objects,
// initializes both with the host context, connects them through IConnectionPoint, sets the
// component handler and hands the controller the component's state (setComponentState), as the
// SDK's reference host does. It throws std::runtime_error, having undone what it did, when a step
// fails. The destructor undoes everything in order: stops processing if started here, disconnects,
// terminates the component and then the controller, releases them and the factory, calls
// ModuleExit and dlcloses.
class Plugin
{
public:
    explicit Plugin(const std::string& bundlePath);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Steinberg::IPluginFactory* pluginFactory() const { return factory.get(); }
    Steinberg::Vst::IComponent* component() const { return componentObject.get(); }
    Steinberg::Vst::IAudioProcessor* processor() const { return processorObject.get(); }
    Steinberg::Vst::IEditController* controller() const { return controllerObject.get(); }
    ComponentHandler& handler() const { return *handlerObject; }
    PlugFrame& frame() const { return *frameObject; }

    // The controller's parameters in its order, and the ID of the one titled `title` (throws
    // std::runtime_error when there is none).
    std::vector<Steinberg::Vst::ParameterInfo> parameters() const;
    Steinberg::Vst::ParamID parameterId(const std::string& title) const;

    // getState of the component or the controller into a new MemoryStream; throws
    // std::runtime_error when the plug-in refuses.
    Bytes componentState() const;
    Bytes controllerState() const;

    // setupProcessing (realtime, 32-bit), activateBus of the main input and output, setActive(true)
    // and setProcessing(true); returns the first result that is not kResultOk (the plug-in is left
    // as that call left it), else kResultOk. stopProcessing undoes what startProcessing did.
    Steinberg::tresult startProcessing(double sampleRate, Steinberg::int32 maxSamplesPerBlock);
    void stopProcessing();

    // Runs the block through the processor: adds the handler's forwarded edits to the block's input
    // changes, clears its output changes, sets its process context (sample rate, running sample
    // position), calls process(block.data()) and then clears the input changes (they belong to
    // this one block). Returns what process returned. Audio thread only.
    Steinberg::tresult process(AudioBlock& block);

    // controller->createView("editor") from the calling thread: a counted reference, or empty.
    Steinberg::IPtr<Steinberg::IPlugView> createView() const;

    // frame().serveRunLoop(duration).
    void serveRunLoop(std::chrono::milliseconds duration) { frameObject->serveRunLoop(duration); }
    // Serves the run loop until done() holds or `patience` has passed; tells whether it held.
    template <class Condition>
    bool serveRunLoopUntil(Condition done, std::chrono::milliseconds patience)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            serveRunLoop(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void load(const std::string& bundlePath);
    void unload();

    void* library = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::IPtr<HostApplication> hostObject = make<HostApplication>();
    Steinberg::IPtr<ComponentHandler> handlerObject = make<ComponentHandler>();
    Steinberg::IPtr<PlugFrame> frameObject = make<PlugFrame>();
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentObject;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorObject;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerObject;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
    bool componentInitialized = false, controllerInitialized = false, connected = false;
    bool active = false, processing = false;
    double processSampleRate = 0.0;
    Steinberg::int64 samplePosition = 0;
};

// Whether $DISPLAY names an X display this process can open (tests that attach views skip
// without one).
bool displayAvailable();

// How many X protocol errors this process's displays (the plug-in's included) have reported. The
// host installs its own Xlib error handler when it first opens the display: errors are counted, the
// first few printed on stderr, instead of ending the process. A plug-in built with JUCE causes
// harmless ones on a display without a window manager, so a test compares counts only where it
// knows better.
int x11ErrorCount();

// A plug-in view attached to a plain top-level X window on $DISPLAY, as a DAW shows an editor:
// the constructor sets the plug-in's frame on the view, asks its size, creates and maps a window of
// that size on a display connection of its own and calls attached(window, "X11EmbedWindowID").
// It throws std::runtime_error, having undone what it did, when the display cannot be opened or
// the view refuses. The destructor calls removed(), setFrame(nullptr), releases its reference to
// the view and destroys the window. Construct, serve and destroy on the same thread.
class EditorWindow
{
public:
    EditorWindow(Plugin& plugin, Steinberg::IPtr<Steinberg::IPlugView> view);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    Steinberg::IPlugView* view() const { return plugView.get(); }
    unsigned long windowId() const { return window; }
    // The window's size as this host last set it (the view's size when attached, then what
    // resizeView asked for).
    Steinberg::ViewRect size() const;
    // How many windows the plug-in has put into this one (direct children).
    int childWindowCount() const;
    // What the window shows now, the plug-in's windows inside it included, as 0xRRGGBB pixels row
    // by row (size().getWidth() * size().getHeight() of them); empty when the display cannot give
    // the picture (the window is not viewable, or the display is not true colour).
    std::vector<std::uint32_t> pixels() const;

private:
    friend class PlugFrame;
    void resize(const Steinberg::ViewRect& newSize);
    void close();

    Plugin& owner;
    Steinberg::IPtr<Steinberg::IPlugView> plugView;
    Display* display = nullptr;
    unsigned long window = 0;
    Steinberg::ViewRect windowSize;
    bool attached = false;
};
} // namespace stompvault::rawhost
