// The editor's periodic work, in JUCE's software renderer and without a window: one 100 ms timer
// tick with the repaint it asks for (the requested areas collected as a window's peer collects
// them, then rendered clipped to them, as the peer's paint does), and one full paint of the
// 480 x 672 board. Runs on Grindvale's own images.
//
// Besides the time, each benchmark reports what the work touched: the areas a tick invalidates
// (count and pixels) and how many PNG images were decoded while it ran (libpng's read structures
// are counted through the linker's --wrap). After the first paint every image is in JUCE's image
// cache, so a tick should decode none, and neither should a paint after a pause while the window
// is open.
#include "DistortionArtwork.h"
#include "GrindvaleConfiguration.h"
#include "MessagePump.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <png.h>

#include <atomic>

using namespace stompvault;

namespace
{
std::atomic<long> pngDecodes{0};
} // namespace

extern "C" png_structp __real_png_create_read_struct(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);

extern "C" png_structp __wrap_png_create_read_struct(png_const_charp version, png_voidp errorData,
                                                     png_error_ptr errorFunction, png_error_ptr warningFunction)
{
    ++pngDecodes;
    return __real_png_create_read_struct(version, errorData, errorFunction, warningFunction);
}

namespace
{
// Grindvale as its entry file builds it: its configuration with the distortion editor on its images.
const PluginConfiguration& benchConfiguration()
{
    static const PluginConfiguration configuration =
        stompvault::withEditor(stompvault::grindvaleConfiguration(), stompvault::createDistortionEditor);
    return configuration;
}

// Collects the areas the editor asks to repaint, in editor coordinates, the way a window's peer
// collects them between two paints. Installed as the editor's cached image only to hear of the
// invalidations; the benchmark paints the editor itself, which does not go through this cache.
class RepaintCollector : public juce::CachedComponentImage
{
public:
    explicit RepaintCollector(juce::Component& owner) : component(owner) {}

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        dirty.add(area);
        ++requests;
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> dirty;
    int requests = 0;

private:
    juce::Component& component;
};

// A prepared Grindvale processor with its editor on Grindvale's images, shown (so that repaints
// propagate) but on no desktop. The editor's own timer never fires: no message loop runs.
struct BenchEditor
{
    BenchEditor()
    {
        processor.setPlayConfigDetails(2, 2, 48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        open();
    }

    ~BenchEditor()
    {
        close();
        processor.releaseResources();
    }

    void open()
    {
        editor.reset(dynamic_cast<ZelvoksAudioProcessorEditor*>(processor.createEditor()));
        editor->setVisible(true);
        collector = new RepaintCollector(*editor);
        editor->setCachedComponentImage(collector); // the editor owns it from here on
    }

    void close()
    {
        editor->setCachedComponentImage(nullptr);
        editor.reset();
    }

    // Peaks as the audio thread leaves them between two ticks; they change every tick so that the
    // meters show a new frame each time.
    void raisePeaks(int tick)
    {
        const float level = 0.2f + 0.6f * (float) (tick % 8) / 7.0f;
        processor.inputPeak[0] = level;
        processor.inputPeak[1] = level * 0.9f;
        processor.outputPeak[0] = level * 1.2f;
        processor.outputPeak[1] = level * 1.1f;
    }

    void tick() { editor->timerCallback(); }

    // What the peer's paint does for the collected areas: clip to them, paint the editor.
    void paintDirty(juce::Image& target)
    {
        juce::Graphics g(target);
        g.reduceClipRegion(collector->dirty);
        editor->paintEntireComponent(g, true);
        collector->dirty.clear();
    }

    ZelvoksAudioProcessor processor{benchConfiguration()};
    std::unique_ptr<ZelvoksAudioProcessorEditor> editor;
    RepaintCollector* collector = nullptr;
};

constexpr int idleMilliseconds = 10000;

juce::Image boardImage()
{
    return juce::Image(juce::Image::RGB, 480, 672, true, juce::SoftwareImageType());
}

void BM_TimerTickWithRepaint(benchmark::State& state)
{
    BenchEditor bench;
    auto target = boardImage();
    // Warm-up: the first full paint decodes every image into the cache; the first tick stores the
    // sample rate and rewrites the info text.
    {
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true);
    }
    bench.raisePeaks(0);
    bench.tick();
    bench.paintDirty(target);

    const long decodesBefore = pngDecodes.load();
    int ticks = 0;
    int requests = 0;
    juce::int64 pixels = 0;
    int rectangles = 0;
    juce::String lastDirty;
    for (auto _ : state)
    {
        bench.raisePeaks(++ticks);
        const int requestsBefore = bench.collector->requests;
        bench.tick();
        requests += bench.collector->requests - requestsBefore;
        rectangles += bench.collector->dirty.getNumRectangles();
        lastDirty.clear();
        for (const auto& area : bench.collector->dirty)
        {
            pixels += area.getWidth() * area.getHeight();
            lastDirty << (lastDirty.isEmpty() ? "" : " + ") << "(" << area.toString().replace(" ", ",") << ")";
        }
        bench.paintDirty(target);
    }
    state.counters["repaint_requests_per_tick"] = (double) requests / ticks;
    state.counters["dirty_rectangles_per_tick"] = (double) rectangles / ticks;
    state.counters["dirty_pixels_per_tick"] = (double) pixels / ticks;
    state.counters["png_decodes"] = (double) (pngDecodes.load() - decodesBefore);
    state.SetLabel("repainted " + lastDirty.toStdString());
}
BENCHMARK(BM_TimerTickWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_TimerTickOnly(benchmark::State& state)
{
    BenchEditor bench;
    int ticks = 0;
    for (auto _ : state)
    {
        bench.raisePeaks(++ticks);
        bench.tick();
        bench.collector->dirty.clear();
    }
}
BENCHMARK(BM_TimerTickOnly)->Unit(benchmark::kMicrosecond);

void BM_FullPaint(benchmark::State& state)
{
    BenchEditor bench;
    auto target = boardImage();
    {
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true); // fills the image cache
    }
    const long decodesBefore = pngDecodes.load();
    for (auto _ : state)
    {
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true);
    }
    state.counters["png_decodes"] = (double) (pngDecodes.load() - decodesBefore);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

// A full paint of an open window after 10 s in which nothing painted, with the message loop
// running (JUCE's image cache drops images it alone holds 5 s after their last use): what the
// first paint after a pause costs, such as opening the info overlay. Each iteration waits the 10 s
// untimed.
void BM_FullPaintAfterIdle(benchmark::State& state)
{
    BenchEditor bench;
    auto target = boardImage();
    {
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true);
    }
    long decodes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        pumpMessages(idleMilliseconds);
        const long before = pngDecodes.load();
        state.ResumeTiming();
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true);
        decodes += pngDecodes.load() - before;
    }
    state.counters["png_decodes_per_paint"] = (double) decodes / (double) state.iterations();
}
BENCHMARK(BM_FullPaintAfterIdle)->Unit(benchmark::kMicrosecond)->Iterations(3);

// The first paint of a freshly opened window, images not yet cached: what opening costs. Each
// iteration opens a new window untimed, after the previous one has closed and the cache has let
// its images go.
void BM_FirstPaintDecodingEveryImage(benchmark::State& state)
{
    BenchEditor bench;
    auto target = boardImage();
    long decodes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.close();
        juce::ImageCache::releaseUnusedImages();
        bench.open();
        const long before = pngDecodes.load();
        state.ResumeTiming();
        juce::Graphics g(target);
        bench.editor->paintEntireComponent(g, true);
        decodes = pngDecodes.load() - before;
    }
    state.counters["png_decodes"] = (double) decodes;
}
BENCHMARK(BM_FirstPaintDecodingEveryImage)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
