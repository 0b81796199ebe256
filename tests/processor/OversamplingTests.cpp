/*
 * Renders test signals through the processor and checks how the oversampling factor shapes the
 * output. A -6 dBFS sine that repeats exactly within a 65,536-sample window is rendered after a
 * settling run, and the energy off its harmonics is measured against the tone. Impulse responses
 * check that a half-wet mix sums flat, that the reported latency matches the delay of the impulse
 * and that the tone filters match the base rate's. Other tests switch the factor while a driven
 * tone plays, and compare the vector tanh and crush routines with std::tanh and the per-channel
 * crush. Each processor is configured first, then prepared with prepareToPlay, then rendered.
 */
#include "OversamplingTestSupport.h"

#include "processor/dsp/Branchless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

using namespace dregbox::test;
using namespace dregbox::test::oversampling;

namespace
{
    // A sine exactly periodic in the 65,536-sample analysis window: bin 6,809 at 48 kHz is
    // 4,987.06 Hz, at -6 dBFS.
    constexpr int windowOrder = 16;
    constexpr int windowSize = 1 << windowOrder;
    // With a whole number of cycles in the window, the rectangular window leaks nothing. The fifth
    // harmonic's bin, 34,045, is past the Nyquist bin 32,768 and folds to bin 31,491, which is not
    // a multiple of 6,809, so aliasingDb counts it.
    constexpr int toneBin = 6809;
    // Rendered before the analysed window and then skipped, so the window starts on settled
    // output; sample 16,384 onward still follows the same periodic sine.
    constexpr int settleSamples = 16384;

    // Every bin up to 20 kHz that is neither DC, the tone nor one of its harmonics, in dB against the
    // tone.
    double aliasingDb (const std::vector<float>& magnitude)
    {
        // (20000 / 48000) * 65536 = 27,306.7, truncated to 27,306.
        const auto lastBin = (int) (20000.0 / sampleRate * windowSize);
        double folded = 0.0;

        // Bin 0 (DC) is skipped. The modulo test drops the tone and its in-band harmonics at bins
        // 13,618, 20,427 and 27,236; folded components land elsewhere and are summed as power.
        for (int bin = 1; bin <= lastBin; ++bin)
            if (bin % toneBin != 0)
                folded += (double) magnitude[(size_t) bin] * magnitude[(size_t) bin];

        const auto tone = (double) magnitude[toneBin] * magnitude[toneBin];
        // A power ratio in dB. Zero folded power gives minus infinity, which fails the isfinite
        // check in the test.
        return 10.0 * std::log10 (folded / tone);
    }

    // One row of the aliasing table: where the settings come from, the values to set, the factor
    // and the limit.
    struct AliasingCase
    {
        const char* name;
        int preset; // 0: the parameters' defaults
        float drive, saturation, crush;
        int factor;
        double limitDb; // 0: reported only
    };

    // Builds a fresh processor for each case, so no state carries over between rows.
    double measureAliasing (const AliasingCase& c)
    {
        DregboxVSTAudioProcessor p;

        if (c.preset > 0)
            p.applyPreset (c.preset);

        // A negative saturation skips this block and keeps the preset's values. Otherwise
        // everything is set neutral first, then only drive and saturation are applied.
        if (c.saturation >= 0.0f)
        {
            setNeutral (p);
            setValue (p, "drive", c.drive);
            setValue (p, "saturation", c.saturation);
        }

        // Noise is forced to 0 in every case, so the noise parameter adds nothing to the
        // off-harmonic bins.
        setValue (p, "crush", c.crush);
        setValue (p, "noise", 0.0f);
        // The second argument is the offline factor. Here it follows the live one.
        p.setOversampling (c.factor, DregboxVSTAudioProcessor::sameAsLive);
        p.prepareToPlay (sampleRate, blockSize);

        // 10^(-6/20) ≈ 0.501.
        const auto amplitude = std::pow (10.0, -6.0 / 20.0);
        std::vector<float> samples (settleSamples + windowSize);

        // Indexing by n modulo the window keeps the phase continuous across the wrap, because
        // toneBin is a whole number.
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = (float) (amplitude
                                  * std::sin (juce::MathConstants<double>::twoPi * toneBin
                                              * (double) (n % windowSize) / windowSize));

        render (p, samples);
        return aliasingDb (magnitudes (samples, settleSamples, windowOrder));
    }
} // namespace

// The heavy setting is drive 6 dB and saturation 100 with everything else neutral; saturation -1
// keeps the preset's values.
TEST (Oversampling, FoldedPartOfAClippedToneStaysBelowItsLimit)
{
    // Rows with limit 0 are only printed, including every crush row.
    const AliasingCase cases[] = {
        { "heavy", 0, 6.0f, 100.0f, 0.0f, 1, 0.0 },
        { "heavy", 0, 6.0f, 100.0f, 0.0f, 2, -25.0 },
        { "heavy", 0, 6.0f, 100.0f, 0.0f, 4, -50.0 },
        { "heavy", 0, 6.0f, 100.0f, 0.0f, 8, -90.0 },
        { "heavy", 0, 6.0f, 100.0f, 0.0f, 16, -90.0 },
        { "default", 0, 0.0f, -1.0f, 0.0f, 1, 0.0 },
        { "default", 0, 0.0f, -1.0f, 0.0f, 8, -90.0 },
        { "heavy, crush 55", 0, 6.0f, 100.0f, 55.0f, 1, 0.0 },
        { "heavy, crush 55", 0, 6.0f, 100.0f, 55.0f, 8, 0.0 },
        { "default, crush 55", 0, 0.0f, -1.0f, 55.0f, 1, 0.0 },
        { "default, crush 55", 0, 0.0f, -1.0f, 55.0f, 8, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.factor) + "x");
        const auto db = measureAliasing (c);
        std::cout << "aliasing, " << c.name << ", " << c.factor << "x: " << juce::String (db, 1) << " dB\n";

        // Each row must give a finite number. This rejects NaN as well as minus infinity.
        EXPECT_TRUE (std::isfinite (db));

        // Only negative limits are enforced.
        if (c.limitDb < 0.0)
        {
            EXPECT_LE (db, c.limitDb);
        }
    }
}

// Drive, saturation and tone neutral, mix 50: the delayed dry signal and the resampled wet one add
// up without combing.
TEST (Oversampling, HalfDryHalfWetIsFlatTo18kHzAtEveryFactor)
{
    for (const auto factor : factors)
    {
        SCOPED_TRACE (factor);
        DregboxVSTAudioProcessor p;
        setNeutral (p, 50.0f);
        p.setOversampling (factor, DregboxVSTAudioProcessor::sameAsLive);
        p.prepareToPlay (sampleRate, blockSize);

        // The impulse sits at sample 100 and analysis starts there over 4,096 samples (order 12).
        // Any processing delay only shifts phase, as long as the response stays inside the window.
        const auto response = impulseResponse (p, 100, 100 + 4096);
        const auto magnitude = magnitudes (response, 100, 12);
        // (18000 / 48000) * 4096 = 1,536. Bins 0 to 1,536 are checked, DC included.
        const auto lastBin = (int) (18000.0 / sampleRate * 4096);
        double worst = 0.0;

        // Keeps the largest deviation from 0 dB in either direction.
        for (int bin = 0; bin <= lastBin; ++bin)
            worst = std::max (worst, std::abs (20.0 * std::log10 ((double) magnitude[(size_t) bin])));

        std::cout << "mix 50 response, " << factor << "x: within " << juce::String (worst, 4) << " dB\n";
        EXPECT_LE (worst, 0.1);
    }
}

TEST (Oversampling, ReportedLatencyIsTheDelayOfAnImpulse)
{
    struct Case
    {
        int live, offline;
        bool offlineRender;
    };

    // Rows with different live and offline factors run both with and without non-realtime
    // rendering, so the reported latency must follow whichever mode is in effect.
    const Case cases[] = { { 1, 0, false },  { 2, 0, false },  { 4, 0, false }, { 8, 0, false },
                           { 16, 0, false }, { 2, 16, false }, { 2, 16, true }, { 1, 8, false },
                           { 1, 8, true },   { 16, 4, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.live) + " live, " + juce::String (c.offline) + " offline"
                      + (c.offlineRender ? ", rendering offline" : ""));
        DregboxVSTAudioProcessor p;
        setNeutral (p);
        p.setOversampling (c.live, c.offline);
        p.setNonRealtime (c.offlineRender);
        p.prepareToPlay (sampleRate, blockSize);

        // The impulse is at 1,000 in a 2,000-sample signal, so only a delay under 1,000 samples
        // can be found.
        const auto response = impulseResponse (p, 1000, 2000);
        // Compares by absolute value, so a negative peak counts too.
        const auto peak = std::max_element (
            response.begin(), response.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });

        // Index of the largest sample minus 1,000 gives the measured delay.
        EXPECT_EQ ((int) (peak - response.begin()) - 1000, p.getLatencySamples());
        EXPECT_NEAR (*peak, 1.0f, 0.05f);

        if (c.offline == 0)
            std::cout << "latency at " << c.live << "x: " << p.getLatencySamples() << " samples\n";
    }
}

// The tone designed at the oversampled rate against the base rate's design, through the whole
// section: within 0.5 dB up to 16 kHz.
TEST (Oversampling, ToneMatchesTheBaseRateDesign)
{
    // Alternating, all-boost, all-cut and moderate settings for bass, mid and treble.
    const std::array<std::array<float, 3>, 5> gainSets { { { 12.0f, -12.0f, 12.0f },
                                                           { -12.0f, 12.0f, -12.0f },
                                                           { 12.0f, 12.0f, 12.0f },
                                                           { -12.0f, -12.0f, -12.0f },
                                                           { 4.0f, 1.5f, -4.0f } } };

    for (const auto rate : { 44100.0, 48000.0 })
    {
        for (const auto factor : { 2, 4, 8, 16 })
        {
            double worst = 0.0;

            for (const auto& gains : gainSets)
            {
                std::vector<float> responses[2];

                // Slot 0 holds the base rate's response and slot 1 the oversampled one. Both
                // processors get the same settings.
                for (const auto f : { 1, factor })
                {
                    DregboxVSTAudioProcessor p;
                    setNeutral (p);
                    setValue (p, "bass", gains[0]);
                    setValue (p, "mid", gains[1]);
                    setValue (p, "treble", gains[2]);
                    p.setOversampling (f, DregboxVSTAudioProcessor::sameAsLive);
                    p.prepareToPlay (rate, blockSize);
                    // An impulse at 0 over 16,448 samples. The 16,384-sample window (order 14)
                    // takes all but the last 64.
                    const auto response = impulseResponse (p, 0, 16384 + 64);
                    responses[f == 1 ? 0 : 1] = magnitudes (response, 0, 14);
                }

                // For example, 16000 / 44100 * 16384 = 5,944 and 16000 / 48000 * 16384 = 5,461.
                const auto lastBin = (int) (16000.0 / rate * 16384);

                // Starts at bin 1 and compares magnitude ratios in dB, bin by bin.
                for (int bin = 1; bin <= lastBin; ++bin)
                    worst = std::max (worst,
                                      std::abs (20.0
                                                * std::log10 ((double) responses[1][(size_t) bin]
                                                              / responses[0][(size_t) bin])));
            }

            std::cout << "tone at " << factor << "x, " << rate << " Hz: within " << juce::String (worst, 3)
                      << " dB of the base rate's\n";
            // The worst value is taken over all five gain sets for this rate and factor.
            EXPECT_LE (worst, 0.5);
        }
    }
}

// Factor changes while a loud clipped tone plays: nothing that is not a number, and no output
// louder than the steady output.
TEST (Oversampling, ChangingTheFactorWhilePlayingIsClean)
{
    DregboxVSTAudioProcessor p;
    setValue (p, "drive", 18.0f);
    p.prepareToPlay (sampleRate, blockSize);

    std::vector<float> steady (48000);
    // Stereo, so both channels are checked.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float steadyPeak = 0.0f, switchingPeak = 0.0f;

    // Nine factors, each held for 12 blocks, giving 108 blocks in all.
    const int sequence[] = { 1, 16, 2, 8, 1, 4, 16, 1, 2 };

    for (int block = 0; block < 9 * 12; ++block)
    {
        if (block % 12 == 0)
            p.setOversampling (sequence[block / 12], DregboxVSTAudioProcessor::sameAsLive);

        // The running sample index block * blockSize is passed in, for example 1,024 for block 2.
        fillSine (buffer, block * blockSize, 0.9f, 1234.0);
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto value = buffer.getSample (ch, i);
                // ASSERT stops at the first non-finite sample.
                ASSERT_TRUE (std::isfinite (value));
                // The first two blocks of each 12-block group, the change block and the one after
                // it, feed switchingPeak. Blocks 2 to 11 feed steadyPeak. Block 0 counts as
                // switching too.
                auto& peak = block % 12 < 2 ? switchingPeak : steadyPeak;
                peak = std::max (peak, std::abs (value));
            }
    }

    // Allows 5 % above the steady peak.
    EXPECT_LE (switchingPeak, steadyPeak * 1.05f);
}

TEST (Oversampling, VectorTanhIsWithinItsStatedError)
{
    std::vector<float> values;

    // 4,000,001 evenly spaced inputs from -20 to 20 in steps of 1e-5.
    for (int i = -2000000; i <= 2000000; ++i)
        values.push_back ((float) i * 1.0e-5f);

    // A geometric sweep in 0.1 % steps from 1e-30 to 30, about 72,500 values of each sign,
    // covering tiny and saturated inputs.
    for (float x = 1.0e-30f; x < 30.0f; x *= 1.001f)
    {
        values.push_back (x);
        values.push_back (-x);
    }

    auto results = values;
    dregbox::dsp::tanhInPlace (results.data(), (int) results.size());

    double worst = 0.0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto exact = std::tanh ((double) values[i]);
        // Relative error, except where the exact value is 0 (the input 0). There the absolute
        // result is used.
        worst = std::max (worst,
                          exact == 0.0 ? std::abs ((double) results[i])
                                       : std::abs (results[i] - exact) / std::abs (exact));
    }

    std::cout << "vector tanh: largest relative error " << worst << "\n";
    EXPECT_LT (worst, 4.0e-7);
}

// The oversampled crush rounds as the base rate's does, steps of 0 leaving a sample alone.
TEST (Oversampling, VectorCrushRoundsAsTheBaseRateCrush)
{
    // A fixed seed keeps the inputs the same on every run.
    juce::Random random (7);
    std::vector<float> values, steps;

    for (int i = 0; i < 200000; ++i)
    {
        // Every third value is scaled to ±1e7 and the rest to ±1.5.
        values.push_back ((random.nextFloat() * 2.0f - 1.0f) * (i % 3 == 0 ? 1.0e7f : 1.5f));
        // Every eleventh step is 0. The others are 2^(15 - 14u), which falls in (2, 32768].
        steps.push_back (i % 11 == 0 ? 0.0f : std::exp2 (15.0f - 14.0f * random.nextFloat()));
    }

    // Exact halves, both signs.
    for (const auto half : { 0.5f, 1.5f, -0.5f, -2.5f, 0.49999997f, -0.49999997f })
    {
        // Multiplied by the step 256, these give exact halves such as 0.5 and -2.5, which test how
        // ties round. 0.49999997 sits just below a half.
        values.push_back (half / 256.0f);
        steps.push_back (256.0f);
    }

    auto expected = values;
    // One channel with a null second pointer and a count of 1, giving the per-channel crush as the
    // reference.
    const dregbox::dsp::Channels channel { { expected.data(), nullptr }, 1 };
    dregbox::dsp::crush (channel, steps.data(), (int) expected.size());

    auto results = values;
    dregbox::dsp::crushInPlace (results.data(), steps.data(), (int) results.size());

    // Requires bit-for-bit equality. A failure prints the input and its step.
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (results[i], expected[i]) << values[i] << " in steps of 1/" << steps[i];
}
