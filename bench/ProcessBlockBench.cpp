#include "processor/PluginProcessor.h"
#include "tests/processor/ReferenceChain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // per_frame is the time per frame (printed with an SI prefix: 120n is 120 ns); realtime is how
    // many seconds of 48 kHz audio one second of processing gets through.
    void reportPerFrame (benchmark::State& state, int numChannels, int framesPerBlock = blockSize)
    {
        const auto frames = (double) state.iterations() * framesPerBlock;
        state.counters["per_frame"] =
            benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
        state.SetLabel (numChannels == 1 ? "mono" : "stereo");
    }

    // Fresh noise input every block, prepared up front so that only the copy is timed.
    struct NoiseSource
    {
        static constexpr int blocks = 16;

        explicit NoiseSource (int numChannels)
            : source (numChannels, blockSize * blocks)
        {
            juce::Random input (1);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < source.getNumSamples(); ++i)
                    source.setSample (ch, i, input.nextFloat() * 1.6f - 0.8f);
        }

        void copyBlock (juce::AudioBuffer<float>& buffer, int block) const
        {
            const auto length = buffer.getNumSamples();
            const auto blocksInSource = source.getNumSamples() / length;

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, source, ch, (block % blocksInSource) * length, length);
        }

        juce::AudioBuffer<float> source;
    };

    void runBlocks (benchmark::State& state, int presetId, int numChannels, bool automate,
                    int framesPerBlock = blockSize, int oversampling = 1)
    {
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (presetId);
        processor.setOversampling (oversampling, DregboxVSTAudioProcessor::sameAsLive);
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, framesPerBlock);
        processor.prepareToPlay (sampleRate, framesPerBlock);

        const NoiseSource input (numChannels);
        juce::AudioBuffer<float> buffer (numChannels, framesPerBlock);
        juce::MidiBuffer midi;
        int block = 0;

        for (auto _ : state)
        {
            input.copyBlock (buffer, block);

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

        reportPerFrame (state, numChannels, framesPerBlock);
    }

    // The plain per-sample model from the tests, on the same signal and settings: the baseline.
    void runReference (benchmark::State& state, int presetId)
    {
        DregboxVSTAudioProcessor settings;
        settings.applyPreset (presetId);

        ReferenceChain reference (1);
        reference.prepare (settings, sampleRate, blockSize);

        const NoiseSource input (2);
        juce::AudioBuffer<float> buffer (2, blockSize);
        int block = 0;

        for (auto _ : state)
        {
            input.copyBlock (buffer, block++);
            reference.process (settings, buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        reportPerFrame (state, 2);
    }

    // Prints the console table as usual and keeps each case's time per frame or per block (the
    // median when the run repeats) for the ratios printed at the end.
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto& name = run.run_name.function_name;
                const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
                const auto kept =
                    isMedian || (run.run_type == Run::RT_Iteration && medians.count (name) == 0);

                if (run.error_occurred || ! kept)
                    continue;

                if (const auto found = run.counters.find ("per_frame"); found != run.counters.end())
                    perFrame[name] = found->second.value;

                if (const auto found = run.counters.find ("per_block"); found != run.counters.end())
                    perBlock[name] = found->second.value;

                if (isMedian)
                    medians.insert (name);
            }
        }

        void printRatios() const
        {
            std::printf ("\nRatios of time per frame (target in brackets):\n");
            printRatio ("defaultPreset / referenceDefault", "defaultPreset", "referenceDefault", 0.40);
            printRatio (
                "preset02EveryStage / referencePreset02", "preset02EveryStage", "referencePreset02", 0.40);
            printRatio ("automation / preset02EveryStage", "automation", "preset02EveryStage", 1.5);
            printRatio ("defaultBlock32 / defaultPreset", "defaultBlock32", "defaultPreset", 1.25);
            printRatio ("defaultBlock16 / defaultPreset", "defaultBlock16", "defaultPreset", 1.5);

            // Both channels share the vector registers, so mono costs about what stereo does per
            // frame: this ratio has no target, and mono's own time per frame is the figure to watch.
            printRatio ("monoDefault / defaultPreset", "monoDefault", "defaultPreset", 0.0);
            printLookupFloor();

            for (const auto& [preset, base] :
                 { std::pair<std::string, std::string> { "default", "defaultPreset" },
                   { "preset02", "preset02EveryStage" } })
                for (const auto& [factor, target] :
                     { std::pair<int, double> { 2, 0.0 }, { 4, 2.5 }, { 8, 4.0 } })
                {
                    const auto name = "oversampled/" + preset + "At" + std::to_string (factor) + "x";
                    printRatio ((name + " / " + base).c_str(), name, base, target);
                }
        }

    private:
        void printRatio (const char* label, const std::string& numerator, const std::string& denominator,
                         double target) const
        {
            const auto top = perFrame.find (numerator);
            const auto bottom = perFrame.find (denominator);

            if (top == perFrame.end() || bottom == perFrame.end() || bottom->second <= 0.0)
                return;

            const auto targetText = target > 0.0 ? "(<= " + juce::String (target, 2) + ")" : juce::String();
            std::printf ("  %-48s %6.3f  %-9s  %7.1f ns / %7.1f ns\n",
                         label,
                         top->second / bottom->second,
                         targetText.toRawUTF8(),
                         top->second * 1.0e9,
                         bottom->second * 1.0e9);
        }

        // The parameter look-ups by ID alone, spread over a small block's frames, on top of the
        // 512-sample cost per frame: the lowest small-block ratio reachable while every block
        // reads its parameters through the tree.
        void printLookupFloor() const
        {
            const auto lookups = perBlock.find ("parameterLookups");
            const auto frame = perFrame.find ("defaultPreset");

            if (lookups == perBlock.end() || frame == perFrame.end() || frame->second <= 0.0)
                return;

            std::printf ("\nThe eleven parameter look-ups: %.1f ns per block\n", lookups->second * 1.0e9);

            for (const auto size : { 32, 16 })
                std::printf ("  floor of defaultBlock%d / defaultPreset from them alone: %.3f\n",
                             size,
                             (frame->second + lookups->second / size) / frame->second);
        }

        std::map<std::string, double> perFrame;
        std::map<std::string, double> perBlock;
        std::set<std::string> medians;
    };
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
// Live players run hosts at small blocks, where the work done once per block weighs most.
static void defaultBlock32 (benchmark::State& state)
{
    runBlocks (state, 1, 2, false, 32);
}
static void defaultBlock16 (benchmark::State& state)
{
    runBlocks (state, 1, 2, false, 16);
}

// Drive and clip, tone and crush oversampled; compared with the same preset at 1x in the ratios.
static void oversampled (benchmark::State& state, int presetId, int factor)
{
    runBlocks (state, presetId, 2, false, blockSize, factor);
}
static void referenceDefault (benchmark::State& state)
{
    runReference (state, 1);
}
static void referencePreset02 (benchmark::State& state)
{
    runReference (state, 2);
}

// The eleven look-ups by ID that processBlock makes every block, in its order.
static void parameterLookups (benchmark::State& state)
{
    DregboxVSTAudioProcessor processor;

    for (auto _ : state)
        for (const auto* id : { "drive",
                                "highGain",
                                "saturation",
                                "output",
                                "crush",
                                "noise",
                                "wobble",
                                "mix",
                                "bass",
                                "mid",
                                "treble" })
            benchmark::DoNotOptimize (processor.parameters.getRawParameterValue (id)->load());

    state.counters["per_block"] = benchmark::Counter (
        (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (defaultPreset);
BENCHMARK (preset02EveryStage);
BENCHMARK (preset08);
BENCHMARK (automation);
BENCHMARK (monoDefault);
BENCHMARK_CAPTURE (oversampled, defaultAt2x, 1, 2);
BENCHMARK_CAPTURE (oversampled, defaultAt4x, 1, 4);
BENCHMARK_CAPTURE (oversampled, defaultAt8x, 1, 8);
BENCHMARK_CAPTURE (oversampled, preset02At2x, 2, 2);
BENCHMARK_CAPTURE (oversampled, preset02At4x, 2, 4);
BENCHMARK_CAPTURE (oversampled, preset02At8x, 2, 8);
BENCHMARK (defaultBlock32);
BENCHMARK (defaultBlock16);
BENCHMARK (referenceDefault);
BENCHMARK (referencePreset02);
BENCHMARK (parameterLookups);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
