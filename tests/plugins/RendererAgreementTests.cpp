/*
 * Checks that the command-line renderer and the plugin, hosted as VST3 and as LV2, turn the same
 * input into the same output with the same factory preset. The renderer writes its result to a WAV
 * file, and the hosted plugin processes the same input in place, block by block. The two outputs
 * must agree within 1e-6 on every sample.
 */
#include "tests/plugins/HostedPlugins.h"
#include "tests/plugins/XDisplaySupport.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace dregbox::plugintest;
using namespace dregbox::rendertest;

namespace
{
    // Parameterised on the plugin format, so that each format gets its own instance, with the GUI
    // initialiser alive for the whole test.
    class RendererAgreementTest : public ::testing::TestWithParam<PluginFormat>
    {
    protected:
        RendererAgreementTest() { installXErrorHandler(); }

        const juce::ScopedJuceInitialiser_GUI gui;
    };

    // Sets the hosted plugin to a factory preset, in real units, as a host's own preset would.
    void applyPresetWithoutNoise (juce::AudioPluginInstance& plugin, int itemId)
    {
        // Item IDs count from 1, so the preset list is indexed by itemId - 1; for example, 4 picks
        // element 3.
        const auto& preset = DregboxVSTAudioProcessor::getPresets()[(size_t) itemId - 1];

        // The ranges passed here let setRealValue map each preset's real value into the host's
        // normalised range, so they must match the plugin's parameter ranges.
        setRealValue (plugin, "Drive", 0.0f, 36.0f, preset.drive);
        setRealValue (plugin, "Saturation", 0.0f, 100.0f, preset.saturation);
        setRealValue (plugin, "Bass", -12.0f, 12.0f, preset.bass);
        setRealValue (plugin, "Mid", -12.0f, 12.0f, preset.mid);
        setRealValue (plugin, "Treble", -12.0f, 12.0f, preset.treble);
        setRealValue (plugin, "Output", -24.0f, 12.0f, preset.output);
        setRealValue (plugin, "High Input Gain", 0.0f, 1.0f, preset.highGain ? 1.0f : 0.0f);
        setRealValue (plugin, "Crush", 0.0f, 100.0f, preset.crush);
        // Noise is forced to 0, matching the renderer's --set noise=0, because random noise
        // samples could not be compared.
        setRealValue (plugin, "Noise", 0.0f, 100.0f, 0.0f);
        setRealValue (plugin, "Wobble", 0.0f, 100.0f, preset.wobble);
        setRealValue (plugin, "Dry/Wet", 0.0f, 100.0f, preset.mix);
    }
} // namespace

TEST_P (RendererAgreementTest, RendererAndHostedPluginProduceTheSameFile)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int saintGilles = 4; // crush, noise and a deep wobble

    // The file opens with a tenth of a second of silence: a host hands the setting over with the
    // first block, and the ramps it starts settle before the music begins.
    const juce::TemporaryFile input (".wav"), output (".wav");
    // 72000 samples at 48 kHz is 1.5 seconds of stereo audio, written as 32-bit samples.
    ASSERT_TRUE (writeAudioFile (input.getFile(), makeSignal (2, 72000, sampleRate, 0.1), sampleRate, 32));

    // The renderer gets the same block size as the hosted loop, so that both step their ramps over
    // the same blocks.
    const auto result = runRenderer ({ "--preset",
                                       juce::String (saintGilles),
                                       "--set",
                                       "noise=0",
                                       "--block",
                                       juce::String (blockSize),
                                       input.getFile().getFullPathName(),
                                       output.getFile().getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    const auto rendered = readAudioFile (output.getFile());

    auto plugin = loadPlugin (GetParam(), sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    prepareWithSetting (
        *plugin, GetParam(), sampleRate, blockSize, [&] { applyPresetWithoutNoise (*plugin, saintGilles); });

    auto hosted = readAudioFile (input.getFile()).samples;
    // Equal lengths are needed for the sample-by-sample comparison below.
    ASSERT_EQ (hosted.getNumSamples(), rendered.samples.getNumSamples());
    juce::MidiBuffer midi;

    for (int start = 0; start < hosted.getNumSamples(); start += blockSize)
    {
        const auto numSamples = juce::jmin (blockSize, hosted.getNumSamples() - start);
        // The block points into hosted's own channel data, so processing overwrites the input with
        // the plugin's output.
        juce::AudioBuffer<float> block (hosted.getArrayOfWritePointers(), 2, start, numSamples);
        plugin->processBlock (block, midi);
    }

    plugin->releaseResources();

    float worst = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < hosted.getNumSamples(); ++i)
            worst =
                juce::jmax (worst, std::abs (hosted.getSample (ch, i) - rendered.samples.getSample (ch, i)));

    EXPECT_LE (worst, 1.0e-6f);
    // Guards against the match passing only because both outputs are silent.
    EXPECT_GT (rendered.samples.getMagnitude (0, rendered.samples.getNumSamples()), 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Formats, RendererAgreementTest,
                          ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& test) { return formatName (test.param).toStdString(); });
