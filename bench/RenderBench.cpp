#include "tools/render/ParameterSettings.h"
#include "tools/render/Renderer.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double fileSeconds = 30.0;

    // Thirty seconds of a stereo 48 kHz, 32-bit float WAV file, written once for all runs.
    const juce::File& inputFile()
    {
        static const juce::TemporaryFile file (".wav");
        static const bool written = []
        {
            const auto numSamples = (int) (fileSeconds * sampleRate);
            juce::AudioBuffer<float> buffer (2, numSamples);
            juce::Random random (42);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch,
                                      i,
                                      0.5f * (float) std::sin (0.02 * i * (ch + 1))
                                          + 0.1f * (random.nextFloat() - 0.5f));

            juce::WavAudioFormat wav;
            auto stream = std::make_unique<juce::FileOutputStream> (file.getFile());
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
            stream.release();
            return writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
        }();

        juce::ignoreUnused (written);
        return file.getFile();
    }

    // A whole render as dregbox-render does it: read, process in 512-sample blocks, write a
    // float WAV beside the output and rename it into place.
    void renderFile (benchmark::State& state, const char* preset)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto& input = inputFile();
        const juce::TemporaryFile output (".wav");

        for (auto _ : state)
        {
            DregboxVSTAudioProcessor processor;
            ParameterSettings::applyPreset (processor, preset);
            Renderer renderer (processor, { 512, 32 });

            if (const auto result = renderer.render (input, output.getFile(), nullptr); result.failed())
                state.SkipWithError (result.getErrorMessage().toRawUTF8());
        }

        state.counters["audio_seconds_per_second"] =
            benchmark::Counter (fileSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
} // namespace

BENCHMARK_CAPTURE (renderFile, stereo48k_default, "1")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (renderFile, stereo48k_gare_du_midi, "2")->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
