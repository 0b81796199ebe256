// Cost of one full editor frame, children included, painted into a 500 x 800 image: what the
// editor's 33 ms timer asks for about 30 times a second. Run under a display (xvfb-run -a).

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    struct EditorUnderTest
    {
        juce::ScopedJuceInitialiser_GUI gui;
        DregboxVSTAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
        juce::Image frame { juce::Image::ARGB, 500, 800, true };

        void paintFrame()
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }
    };

    // The steady state: the background and the images are cached, levels move every frame.
    void editorFrame (benchmark::State& state)
    {
        EditorUnderTest test;
        test.paintFrame();
        auto level = 0.0f;

        for (auto _ : state)
        {
            level = level > 1.1f ? 0.0f : level + 0.05f;
            test.processor.outputPeak = level;
            test.processor.dirtPeak = level;
            test.paintFrame();
            benchmark::DoNotOptimize (test.frame.getPixelAt (250, 430));
        }
    }

    // A frame right after a resize, when the grain and the cached background are rebuilt.
    void editorFrameAfterResize (benchmark::State& state)
    {
        EditorUnderTest test;

        for (auto _ : state)
        {
            test.editor->setSize (500, 801);
            test.editor->setSize (500, 800);
            test.paintFrame();
        }
    }
} // namespace

BENCHMARK (editorFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorFrameAfterResize)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
