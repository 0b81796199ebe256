/*
 * Checks the factory preset table and applyPreset. The list must hold 23 presets with the names
 * and values below, in parameter order. Applying each one must set all eleven values and notify
 * the host exactly once per parameter, with no gestures. Preset 1 must restore the parameter
 * defaults. Ids outside 1 to 23 must change nothing and notify nobody. A listener records every
 * host notification by parameter index.
 */
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace dregbox::test;

namespace
{
    // A preset's name and its eleven values, in the order the host lists the parameters.
    struct ExpectedPreset
    {
        const char* name;
        std::array<float, 11> values; // parameter order; highGain as 0/1
    };

    // clang-format off
    const ExpectedPreset expectedPresets[] = {
        { "01 - Default",                { 8,  65, 4,    1.5f, -4,   0,  0, 0,  0,  0,  100 } },
        { "02 - Gare du Midi",           { 32, 96, 5,    -3,   7,    -6, 1, 55, 30, 35, 100 } },
        { "03 - Gare du Nord",           { 25, 78, 3.5f, 2,    4,    -4, 1, 40, 20, 25, 100 } },
        { "04 - Saint-Gilles",           { 14, 65, 3,    2.5f, -4,   -1, 0, 15, 12, 65, 90 } },
        { "05 - Ixelles",                { 16, 70, -1,   4,    3.5f, -2, 0, 0,  5,  8,  100 } },
        { "06 - Molenbeek",              { 28, 90, 6,    3,    2,    -5, 1, 35, 15, 0,  100 } },
        { "07 - Schaerbeek",             { 18, 75, -6,   6.5f, -3,   0,  0, 25, 22, 45, 95 } },
        { "08 - Marolles",               { 15, 68, -8,   5,    -5,   0,  0, 60, 35, 75, 85 } },
        { "09 - Anderlecht",             { 22, 85, 7,    -2,   1,    -4, 0, 10, 18, 20, 100 } },
        { "10 - Uccle",                  { 6,  30, 1,    0,    1,    1,  0, 0,  0,  5,  50 } },
        { "11 - City of Brussels",       { 20, 80, 3,    1,    -2,   -3, 1, 20, 15, 10, 100 } },
        { "12 - Auderghem",              { 8,  40, 2,    -1,   2,    0,  0, 0,  3,  5,  85 } },
        { "13 - Berchem-Sainte-Agathe",  { 10, 45, 1,    0,    1,    0,  0, 2,  4,  6,  90 } },
        { "14 - Etterbeek",              { 14, 60, 0,    3,    -2,   -2, 0, 5,  10, 4,  95 } },
        { "15 - Evere",                  { 26, 85, 4,    -2,   3,    -4, 1, 30, 25, 15, 100 } },
        { "16 - Forest",                 { 18, 70, 5,    1,    -3,   -3, 1, 18, 14, 20, 95 } },
        { "17 - Ganshoren",              { 6,  35, 1,    0,    0,    0,  0, 0,  2,  3,  80 } },
        { "18 - Jette",                  { 12, 55, 2,    2,    1,    -1, 0, 8,  8,  10, 90 } },
        { "19 - Koekelberg",             { 9,  42, 3,    -1,   2,    -1, 0, 3,  5,  8,  88 } },
        { "20 - Saint-Josse-ten-Noode",  { 30, 90, 6,    3,    -5,   -6, 1, 50, 35, 25, 100 } },
        { "21 - Watermael-Boitsfort",    { 5,  30, 2,    0,    3,    1,  0, 0,  1,  2,  75 } },
        { "22 - Woluwe-Saint-Lambert",   { 7,  38, -1,   1,    4,    1,  0, 0,  2,  3,  80 } },
        { "23 - Woluwe-Saint-Pierre",    { 6,  36, -2,   1,    5,    2,  0, 0,  1,  2,  78 } },
    };
    // clang-format on

    // Records what a host is told about each parameter index.
    struct HostListener : juce::AudioProcessorListener
    {
        // Keeps the last value and a call count for each parameter index.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
        {
            lastValue[index] = newValue;
            ++calls[index];
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Begin and end both add to one count, which the tests expect to stay 0.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

        std::map<int, float> lastValue;
        std::map<int, int> calls;
        int gestures = 0;
    };

    // Moves every parameter away from all preset values so each application is visible.
    void scramble (DregboxVSTAudioProcessor& p)
    {
        // The value is normalised. For drive (0 to 36), 0.513 × 36 ≈ 18.47.
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (0.513f);
    }
} // namespace

TEST (Presets, ListHoldsTheTwentyThreeFactorySettingsInOrder)
{
    const auto& presets = DregboxVSTAudioProcessor::getPresets();
    ASSERT_EQ (presets.size(), std::size (expectedPresets));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& p = presets[i];
        const auto& e = expectedPresets[i];
        SCOPED_TRACE (e.name);
        EXPECT_STREQ (p.name, e.name);
        // highGain is turned into 0 or 1 so the row compares with the table as one array.
        const std::array<float, 11> actual {
            p.drive, p.saturation, p.bass,   p.mid, p.treble, p.output, p.highGain ? 1.0f : 0.0f,
            p.crush, p.noise,      p.wobble, p.mix
        };
        EXPECT_EQ (actual, e.values);
    }

    // Every call returns the same list object, not a copy.
    EXPECT_EQ (&presets, &DregboxVSTAudioProcessor::getPresets());
}

TEST (Presets, ApplyingEachPresetSetsEveryValueAndTellsTheHost)
{
    DregboxVSTAudioProcessor processor;
    HostListener host;
    processor.addListener (&host);

    for (int id = 1; id <= 23; ++id)
    {
        const auto& expected = expectedPresets[id - 1];
        SCOPED_TRACE (expected.name);
        scramble (processor);
        // Counts restart for each preset. lastValue is simply overwritten.
        host.calls.clear();

        processor.applyPreset (id);

        EXPECT_EQ (allValues (processor), expected.values);

        for (int index = 0; index < 11; ++index)
        {
            auto* parameter = processor.getParameters()[index];
            // Because scramble moved every value, each parameter changes once and must be reported
            // exactly once, with its new normalised value.
            EXPECT_EQ (host.calls[index], 1) << "index " << index;
            EXPECT_EQ (host.lastValue[index], parameter->getValue()) << "index " << index;
        }
    }

    // Applying presets must never open or close a change gesture.
    EXPECT_EQ (host.gestures, 0);
    processor.removeListener (&host);
}

TEST (Presets, DefaultPresetRestoresTheParameterDefaults)
{
    DregboxVSTAudioProcessor fresh;
    DregboxVSTAudioProcessor processor;
    // Preset 8 first moves the values away from the defaults before preset 1 is applied.
    processor.applyPreset (8);
    processor.applyPreset (1);
    EXPECT_EQ (allValues (processor), allValues (fresh));
}

TEST (Presets, ItemIdsOutsideTheListChangeNothing)
{
    DregboxVSTAudioProcessor processor;
    HostListener host;
    processor.applyPreset (7);
    // The listener is added after preset 7, so only the out-of-range calls below could reach it.
    processor.addListener (&host);
    const auto before = allValues (processor);

    // Zero, negatives, 24 just past the end, a large id and the lowest int are all ignored.
    for (int id : { 0, -1, 24, 1000, std::numeric_limits<int>::min() })
        processor.applyPreset (id);

    EXPECT_EQ (allValues (processor), before);
    EXPECT_TRUE (host.calls.empty());
    processor.removeListener (&host);
}
