#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setValue (DregboxVSTAudioProcessor& p, const char* id, float realValue)
    {
        auto* parameter = p.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    // Reports the cost per frame and how many times faster than real time it runs.
    void reportPerFrame (benchmark::State& state, int numChannels)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                             benchmark::Counter::kIsRate
                                                                 | benchmark::Counter::kInvert);
        state.counters["ns_per_frame"] = state.counters["ns_per_frame"] * 1.0e9;
        state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                           benchmark::Counter::kIsRate);
        state.SetLabel (numChannels == 1 ? "mono" : "stereo");
    }

    void runBlocks (benchmark::State& state, int presetId, int numChannels, bool automate)
    {
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (presetId);
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        juce::Random input (1);
        int block = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input.nextFloat() * 1.6f - 0.8f);

            if (automate)
            {
                const auto t = (float) (block % 200) / 200.0f;
                setValue (processor, "drive", 36.0f * t);
                setValue (processor, "mix", 100.0f * (1.0f - t));
                setValue (processor, "bass", -12.0f + 24.0f * t);
                setValue (processor, "mid", 12.0f - 24.0f * t);
                setValue (processor, "treble", -6.0f + 12.0f * t);
            }
            ++block;
            state.ResumeTiming();

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        reportPerFrame (state, numChannels);
    }
} // namespace

static void defaultPreset (benchmark::State& state) { runBlocks (state, 1, 2, false); }
static void preset02EveryStage (benchmark::State& state) { runBlocks (state, 2, 2, false); }
static void preset08 (benchmark::State& state) { runBlocks (state, 8, 2, false); }
static void automation (benchmark::State& state) { runBlocks (state, 2, 2, true); }
static void monoDefault (benchmark::State& state) { runBlocks (state, 1, 1, false); }

BENCHMARK (defaultPreset);
BENCHMARK (preset02EveryStage);
BENCHMARK (preset08);
BENCHMARK (automation);
BENCHMARK (monoDefault);

BENCHMARK_MAIN();
