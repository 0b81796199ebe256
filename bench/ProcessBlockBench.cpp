#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // per_frame is the time per frame (printed with an SI prefix: 120n is 120 ns); realtime is how
    // many seconds of 48 kHz audio one second of processing gets through.
    void reportPerFrame (benchmark::State& state, int numChannels)
    {
        const auto frames = (double) state.iterations() * blockSize;
        state.counters["per_frame"] =
            benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
        state.SetLabel (numChannels == 1 ? "mono" : "stereo");
    }

    void runBlocks (benchmark::State& state, int presetId, int numChannels, bool automate)
    {
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (presetId);
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // Fresh noise input every block, prepared up front so that only the copy is timed.
        constexpr int sourceBlocks = 16;
        juce::AudioBuffer<float> source (numChannels, blockSize * sourceBlocks);
        juce::Random input (1);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, input.nextFloat() * 1.6f - 0.8f);

        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        int block = 0;

        for (auto _ : state)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, source, ch, (block % sourceBlocks) * blockSize, blockSize);

            if (automate)
            {
                const auto t = (float) (block % 200) / 200.0f;
                processor.setParameterValue ("drive", 36.0f * t);
                processor.setParameterValue ("mix", 100.0f * (1.0f - t));
                processor.setParameterValue ("bass", -12.0f + 24.0f * t);
                processor.setParameterValue ("mid", 12.0f - 24.0f * t);
                processor.setParameterValue ("treble", -6.0f + 12.0f * t);
            }
            ++block;

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        reportPerFrame (state, numChannels);
    }
} // namespace

static void defaultPreset (benchmark::State& state)
{
    runBlocks (state, 1, 2, false);
}
static void preset02EveryStage (benchmark::State& state)
{
    runBlocks (state, 2, 2, false);
}
static void preset08 (benchmark::State& state)
{
    runBlocks (state, 8, 2, false);
}
static void automation (benchmark::State& state)
{
    runBlocks (state, 2, 2, true);
}
static void monoDefault (benchmark::State& state)
{
    runBlocks (state, 1, 1, false);
}

BENCHMARK (defaultPreset);
BENCHMARK (preset02EveryStage);
BENCHMARK (preset08);
BENCHMARK (automation);
BENCHMARK (monoDefault);

BENCHMARK_MAIN();
