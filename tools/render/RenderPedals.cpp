// render_pedals <output folder>: plays a short plucked-string riff through each distortion pedal at a
// few settings and writes, per setting, the output as a WAV file and a PNG with the waveform and the
// spectrum of input and output. Then plays a second of silence and the riff through each distortion
// pedal with Bass automated (a new value every 100 ms) and writes the output and a PNG of its level
// in dBFS, where any click of the tone stack's crossfades shows in the silent second (whose peak it
// prints). Last it plays the riff three times through the phaser at its SLOW and FAST presets and
// writes each output as a WAV file and a spectrogram PNG, in which the sweeping notches show as
// dark bands (clearest in the lower panel, the output relative to the input).
#include "GrindvaleConfiguration.h"
#include "IronswayConfiguration.h"
#include "LyrastelConfiguration.h"
#include "LyrastelDesigns.h"
#include "PreparedProcessor.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <complex>
#include <cstdio>

using namespace stompvault;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

const PluginConfiguration& grindvale = grindvaleConfiguration();
const PluginConfiguration& ironsway = ironswayConfiguration();

struct Setting
{
    const char* name;
    float gain, bass, middle, treble, level;
    bool cabSim;
};

std::vector<float> riff()
{
    std::vector<float> out = pluckedRiff(sampleRate);
    out.resize(out.size() / blockSize * blockSize);
    return out;
}

// A knob that the host moves while playing: from the start, every `interval` seconds the next of
// `values` (cycled).
struct Automation
{
    int knob;
    double interval;
    std::vector<float> values;
};

// The processor at the given knob values (from pslider0 on) and, when the plug-in has one, the
// switch, with one knob automated if asked; both channels get the input, channel 0 is returned.
std::vector<float> render(const PluginConfiguration& configuration, const std::vector<float>& knobs, const bool* cabSim,
                          const std::vector<float>& input, const Automation* automation = nullptr)
{
    const auto processor = makePreparedProcessor(configuration, knobs, sampleRate, blockSize, cabSim);

    std::vector<float> output(input.size());
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        if (automation != nullptr)
        {
            // The value in force at the block's start, as a host sends it before the block.
            const auto step = (size_t) ((double) start / (automation->interval * sampleRate));
            setKnob(*processor, automation->knob, automation->values[step % automation->values.size()]);
        }
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, input.data() + start, blockSize);
        processor->processBlock(block, midi);
        std::copy(block.getReadPointer(0), block.getReadPointer(0) + blockSize, output.begin() + (long) start);
    }
    return output;
}

std::vector<float> render(const PluginConfiguration& configuration, const Setting& setting,
                          const std::vector<float>& input, const Automation* automation = nullptr)
{
    return render(configuration, {setting.gain, setting.bass, setting.middle, setting.treble, setting.level},
                  &setting.cabSim, input, automation);
}

void writeWav(const juce::File& file, const std::vector<float>& samples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return;
    stream.release(); // the writer owns the stream now
    const float* channels[] = {samples.data()};
    writer->writeFromFloatArrays(channels, 1, (int) samples.size());
}

// Magnitude in dB of a Hann-windowed stretch of the signal at log-spaced frequencies.
std::vector<double> spectrum(const std::vector<float>& x, const std::vector<double>& frequencies)
{
    const size_t length = std::min<size_t>(x.size(), 32768);
    const size_t offset = (x.size() - length) / 2;
    std::vector<double> result;
    for (double f : frequencies)
    {
        double re = 0.0, im = 0.0;
        const double w = 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
        for (size_t i = 0; i < length; ++i)
        {
            const double window =
                0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * (double) i / (double) length);
            const double v = window * x[offset + i];
            re += v * std::cos(w * (double) i);
            im -= v * std::sin(w * (double) i);
        }
        const double magnitude = std::sqrt(re * re + im * im) / ((double) length * 0.25);
        result.push_back(20.0 * std::log10(magnitude + 1e-12));
    }
    return result;
}

// A dark picture with the title at the top.
juce::Image titledCanvas(int width, int height, const juce::String& title)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff101418));
    g.setColour(juce::Colours::white);
    g.setFont(18.0f);
    g.drawText(title, 20, 8, width - 40, 24, juce::Justification::centredLeft);
    return image;
}

void writePng(const juce::File& file, const juce::Image& image)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// A line through `count` points, pointAt(i) giving point i.
template <typename PointAt>
void drawCurve(juce::Graphics& g, int count, PointAt pointAt, juce::Colour colour, float thickness)
{
    juce::Path path;
    for (int i = 0; i < count; ++i)
    {
        if (i == 0)
            path.startNewSubPath(pointAt(i));
        else
            path.lineTo(pointAt(i));
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness));
}

void plot(const juce::File& file, const juce::String& title, const std::vector<float>& input,
          const std::vector<float>& output)
{
    const int width = 1200, height = 800;
    juce::Image image = titledCanvas(width, height, title);
    juce::Graphics g(image);

    // Waveforms: input above, output below, each scaled to its own peak.
    auto drawWave = [&](const std::vector<float>& x, juce::Rectangle<float> area, juce::Colour colour)
    {
        float peak = 1e-9f;
        for (float v : x)
            peak = std::max(peak, std::abs(v));
        g.setColour(juce::Colour(0xff303840));
        g.drawRect(area);
        g.setColour(colour);
        const int columns = (int) area.getWidth();
        for (int column = 0; column < columns; ++column)
        {
            const size_t from = x.size() * (size_t) column / (size_t) columns;
            const size_t to = x.size() * (size_t) (column + 1) / (size_t) columns;
            float lo = 0.0f, hi = 0.0f;
            for (size_t i = from; i < to; ++i)
            {
                lo = std::min(lo, x[i]);
                hi = std::max(hi, x[i]);
            }
            const float mid = area.getCentreY(), half = area.getHeight() * 0.48f;
            g.drawVerticalLine((int) area.getX() + column, mid - hi / peak * half, mid - lo / peak * half + 1.0f);
        }
        g.drawText("peak " + juce::String(peak, 3), area.reduced(6).toNearestInt(), juce::Justification::topRight);
    };
    drawWave(input, {20.0f, 40.0f, 1160.0f, 150.0f}, juce::Colours::grey);
    drawWave(output, {20.0f, 200.0f, 1160.0f, 200.0f}, juce::Colour(0xffffa040));

    // Spectra: 20 Hz to 20 kHz, -100 dB to +10 dB relative to full scale.
    const juce::Rectangle<float> area{60.0f, 430.0f, 1120.0f, 340.0f};
    std::vector<double> frequencies;
    for (int i = 0; i < 600; ++i)
        frequencies.push_back(20.0 * std::pow(1000.0, i / 599.0));
    auto xOf = [&](double f) { return area.getX() + area.getWidth() * (float) (std::log10(f / 20.0) / 3.0); };
    auto yOf = [&](double db) { return area.getY() + area.getHeight() * (float) ((10.0 - db) / 110.0); };
    g.setColour(juce::Colour(0xff303840));
    g.drawRect(area);
    g.setFont(13.0f);
    for (double f : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0})
    {
        g.setColour(juce::Colour(0xff303840));
        g.drawVerticalLine((int) xOf(f), area.getY(), area.getBottom());
        g.setColour(juce::Colours::grey);
        g.drawText(juce::String((int) f), (int) xOf(f) - 30, (int) area.getBottom() + 2, 60, 16,
                   juce::Justification::centred);
    }
    for (double db = 0.0; db >= -100.0; db -= 20.0)
    {
        g.setColour(juce::Colour(0xff303840));
        g.drawHorizontalLine((int) yOf(db), area.getX(), area.getRight());
        g.setColour(juce::Colours::grey);
        g.drawText(juce::String((int) db) + " dB", 4, (int) yOf(db) - 8, 52, 16, juce::Justification::centredRight);
    }
    auto drawSpectrum = [&](const std::vector<float>& x, juce::Colour colour)
    {
        const auto db = spectrum(x, frequencies);
        drawCurve(
            g, (int) db.size(),
            [&](int i) {
                return juce::Point<float>(xOf(frequencies[(size_t) i]),
                                          yOf(juce::jlimit(-100.0, 10.0, db[(size_t) i])));
            },
            colour, 1.5f);
    };
    drawSpectrum(input, juce::Colours::grey);
    drawSpectrum(output, juce::Colour(0xffffa040));

    writePng(file, image);
}

double dBFS(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-12));
}

double peakOf(const std::vector<float>& x, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, (double) std::abs(x[i]));
    return peak;
}

// Input (grey) and output (orange) as their level in dBFS over time, -200 to 0 dBFS: the peak of
// each column's samples, so that a click far below the music shows as well as the music.
void plotLevels(const juce::File& file, const juce::String& title, const std::vector<float>& input,
                const std::vector<float>& output)
{
    const int width = 1200, height = 520;
    juce::Image image = titledCanvas(width, height, title);
    juce::Graphics g(image);
    const juce::Rectangle<float> area{70.0f, 40.0f, 1110.0f, 440.0f};
    auto yOf = [&](double db)
    { return area.getY() + area.getHeight() * (float) (-juce::jlimit(-200.0, 0.0, db) / 200.0); };

    g.setFont(13.0f);
    for (double db = 0.0; db >= -200.0; db -= 40.0)
    {
        g.setColour(juce::Colour(0xff303840));
        g.drawHorizontalLine((int) yOf(db), area.getX(), area.getRight());
        g.setColour(juce::Colours::grey);
        g.drawText(juce::String((int) db) + " dBFS", 2, (int) yOf(db) - 8, 64, 16, juce::Justification::centredRight);
    }
    const double seconds = (double) output.size() / sampleRate;
    for (int s = 0; s <= (int) seconds; ++s)
        g.drawText(juce::String(s) + " s", (int) (area.getX() + area.getWidth() * (float) (s / seconds)) - 20,
                   (int) area.getBottom() + 4, 40, 16, juce::Justification::centred);

    auto drawLevel = [&](const std::vector<float>& x, juce::Colour colour)
    {
        const int columns = (int) area.getWidth();
        drawCurve(
            g, columns,
            [&](int column)
            {
                const size_t from = x.size() * (size_t) column / (size_t) columns;
                const size_t to = x.size() * (size_t) (column + 1) / (size_t) columns;
                return juce::Point<float>(area.getX() + (float) column, yOf(dBFS(peakOf(x, from, to))));
            },
            colour, 1.2f);
    };
    drawLevel(input, juce::Colours::grey);
    drawLevel(output, juce::Colour(0xffffa040));
    writePng(file, image);
}

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto w = std::polar(1.0, -2.0 * juce::MathConstants<double>::pi / (double) length);
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + length / 2] * wk;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Short-time magnitude spectra in dB: Hann windows of fftSize samples (a power of two) every
// fftSize / 16 samples.
std::vector<std::vector<double>> spectrogram(const std::vector<float>& x, size_t fftSize)
{
    const size_t hop = fftSize / 16;
    std::vector<std::vector<double>> frames;
    std::vector<std::complex<double>> work(fftSize);
    for (size_t start = 0; start + fftSize <= x.size(); start += hop)
    {
        for (size_t i = 0; i < fftSize; ++i)
        {
            const double window =
                0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * (double) i / (double) fftSize);
            work[i] = window * x[start + i];
        }
        fft(work);
        std::vector<double> db(fftSize / 2);
        for (size_t k = 0; k < db.size(); ++k)
            db[k] = 20.0 * std::log10(std::abs(work[k]) / ((double) fftSize * 0.25) + 1e-9);
        frames.push_back(std::move(db));
    }
    return frames;
}

// Two panels over time (x) and log frequency 40 Hz .. 8 kHz (y): the output's spectrogram, and
// the output relative to the input, where the phaser's notches are the dark sweeping bands. A fast
// sweep needs short windows (fftSize) to be seen, a slow one long windows to resolve low notches.
void plotSpectrogram(const juce::File& file, const juce::String& title, const std::vector<float>& input,
                     const std::vector<float>& output, size_t fftSize)
{
    const int width = 1200, height = 860;
    juce::Image image = titledCanvas(width, height, title);
    juce::Graphics g(image);

    const auto in = spectrogram(input, fftSize), out = spectrogram(output, fftSize);
    const double lowHz = 40.0, highHz = 8000.0;
    auto heat = [](double v) // 0..1 to a dark-blue .. yellow ramp
    {
        v = juce::jlimit(0.0, 1.0, v);
        return juce::Colour::fromHSV((float) (0.66 - 0.5 * v), 0.9f, (float) (0.08 + 0.92 * v), 1.0f);
    };
    auto panel = [&](juce::Rectangle<int> area, const juce::String& label, auto valueAt)
    {
        for (int column = 0; column < area.getWidth(); ++column)
        {
            const size_t frame = std::min(out.size() - 1, out.size() * (size_t) column / (size_t) area.getWidth());
            for (int row = 0; row < area.getHeight(); ++row)
            {
                const double f = lowHz * std::pow(highHz / lowHz, 1.0 - (row + 0.5) / area.getHeight());
                const size_t bin = std::min(fftSize / 2 - 1, (size_t) std::lround(f * (double) fftSize / sampleRate));
                image.setPixelAt(area.getX() + column, area.getY() + row, heat(valueAt(frame, bin)));
            }
        }
        g.setColour(juce::Colours::grey);
        g.setFont(13.0f);
        for (double f : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0})
        {
            const int y =
                area.getY() + (int) (area.getHeight() * (1.0 - std::log(f / lowHz) / std::log(highHz / lowHz)));
            g.drawText(juce::String((int) f), 4, y - 8, 52, 16, juce::Justification::centredRight);
        }
        g.setColour(juce::Colours::white);
        g.drawText(label, area.getX() + 6, area.getY() + 4, 600, 16, juce::Justification::centredLeft);
    };
    panel({60, 40, 1120, 380}, "output, -90 .. -10 dB",
          [&](size_t frame, size_t bin) { return (out[frame][bin] + 90.0) / 80.0; });
    panel({60, 440, 1120, 380}, "output relative to input, -30 .. +6 dB",
          [&](size_t frame, size_t bin) { return (out[frame][bin] - in[frame][bin] + 30.0) / 36.0; });
    g.setColour(juce::Colours::grey);
    const double seconds = (double) output.size() / sampleRate;
    for (int s = 0; s <= (int) seconds; ++s)
        g.drawText(juce::String(s) + " s", 60 + (int) (1120.0 * s / seconds) - 20, 826, 40, 16,
                   juce::Justification::centred);

    writePng(file, image);
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argc > 1 ? argv[1] : "renders");
    folder.createDirectory();

    const auto input = riff();
    writeWav(folder.getChildFile("input.wav"), input);

    const Setting settings[] = {
        {"default", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, false},
        {"full-gain-cabsim", 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, true},
        {"low-gain-bright", 0.1f, 0.3f, 0.7f, 0.9f, 0.7f, false},
    };
    for (const auto* configuration : {&grindvale, &ironsway})
        for (const auto& setting : settings)
        {
            const auto output = render(*configuration, setting, input);
            const auto name = juce::String(configuration->productName) + "-" + setting.name;
            writeWav(folder.getChildFile(name + ".wav"), output);
            plot(folder.getChildFile(name + ".png"), name + " (grey: input, orange: output)", input, output);
            std::printf("%s\n", name.toRawUTF8());
        }

    // Bass automated over a silent second and the riff: every change starts a tone-stack fade (or,
    // during one, waits for its end).
    const size_t quietLength = (size_t) sampleRate / blockSize * blockSize; // whole blocks, as the riff
    std::vector<float> quietFirst(quietLength, 0.0f);
    quietFirst.insert(quietFirst.end(), input.begin(), input.end());
    const Automation bassMoves{
        1, 0.1, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.3f, 0.4f}};
    for (const auto* configuration : {&grindvale, &ironsway})
    {
        const auto output = render(*configuration, settings[0], quietFirst, &bassMoves);
        const auto name = juce::String(configuration->productName) + "-bass-automation";
        writeWav(folder.getChildFile(name + ".wav"), output);
        const double quietPeak = peakOf(output, 0, quietLength);
        plotLevels(folder.getChildFile(name + ".png"),
                   name + ": Bass moved every 100 ms (grey: input, orange: output); peak in the silent second "
                       + juce::String(dBFS(quietPeak), 1) + " dBFS",
                   quietFirst, output);
        std::printf("%s: peak in the silent second %.1f dBFS\n", name.toRawUTF8(), dBFS(quietPeak));
    }

    // The phaser sweeps slowly: three times the riff, so that the SLOW preset shows most of a cycle.
    std::vector<float> longRiff;
    for (int repeat = 0; repeat < 3; ++repeat)
        longRiff.insert(longRiff.end(), input.begin(), input.end());
    writeWav(folder.getChildFile("input-long.wav"), longRiff);
    const auto& phaser = lyrastelConfiguration();
    const struct
    {
        const char* name;
        int preset;
        size_t fftSize;
    } presets[] = {{"slow", 0, 4096}, {"fast", 2, 1024}};
    for (const auto& preset : presets)
    {
        const float other = lyrastel::presetOtherKnobs;
        const auto output =
            render(phaser, {lyrastel::presetSpeed(preset.preset), other, other, other}, nullptr, longRiff);
        const auto name = juce::String(phaser.productName) + "-" + preset.name;
        writeWav(folder.getChildFile(name + ".wav"), output);
        plotSpectrogram(folder.getChildFile(name + ".png"), name + " preset: spectrogram", longRiff, output,
                        preset.fftSize);
        std::printf("%s\n", name.toRawUTF8());
    }
    return 0;
}
