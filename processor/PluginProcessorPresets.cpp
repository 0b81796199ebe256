/*
 * Holds the factory presets and writes them into the parameters. getPresets keeps a fixed table
 * whose columns follow the Preset fields. applyPreset maps a 1-based selector ID onto that table
 * and sends each value through setParameterValue, which converts real units to the host's
 * normalised form. The switch is the one value written directly. Every write goes through
 * setValueNotifyingHost, so hosts and attachments see each change.
 */
#include "processor/PluginProcessor.h"

// The function-local static is built once, on the first call, and C++ makes that first build
// thread-safe. The returned reference stays valid for the rest of the program.
const std::vector<DregboxVSTAudioProcessor::Preset>& DregboxVSTAudioProcessor::getPresets()
{
    // clang-format off
    static const std::vector<Preset> presets {
        //  name                              drive  sat   bass  mid   treble out  high   crush noise wobble mix
        { "01 - Default",                     8,     65,   4,    1.5f, -4,    0,   false, 0,    0,    0,     100 },
        { "02 - Gare du Midi",                32,    96,   5,    -3,   7,     -6,  true,  55,   30,   35,    100 },
        { "03 - Gare du Nord",                25,    78,   3.5f, 2,    4,     -4,  true,  40,   20,   25,    100 },
        { "04 - Saint-Gilles",                14,    65,   3,    2.5f, -4,    -1,  false, 15,   12,   65,    90 },
        { "05 - Ixelles",                     16,    70,   -1,   4,    3.5f,  -2,  false, 0,    5,    8,     100 },
        { "06 - Molenbeek",                   28,    90,   6,    3,    2,     -5,  true,  35,   15,   0,     100 },
        { "07 - Schaerbeek",                  18,    75,   -6,   6.5f, -3,    0,   false, 25,   22,   45,    95 },
        { "08 - Marolles",                    15,    68,   -8,   5,    -5,    0,   false, 60,   35,   75,    85 },
        { "09 - Anderlecht",                  22,    85,   7,    -2,   1,     -4,  false, 10,   18,   20,    100 },
        { "10 - Uccle",                       6,     30,   1,    0,    1,     1,   false, 0,    0,    5,     50 },
        { "11 - City of Brussels",            20,    80,   3,    1,    -2,    -3,  true,  20,   15,   10,    100 },
        { "12 - Auderghem",                   8,     40,   2,    -1,   2,     0,   false, 0,    3,    5,     85 },
        { "13 - Berchem-Sainte-Agathe",       10,    45,   1,    0,    1,     0,   false, 2,    4,    6,     90 },
        { "14 - Etterbeek",                   14,    60,   0,    3,    -2,    -2,  false, 5,    10,   4,     95 },
        { "15 - Evere",                       26,    85,   4,    -2,   3,     -4,  true,  30,   25,   15,    100 },
        { "16 - Forest",                      18,    70,   5,    1,    -3,    -3,  true,  18,   14,   20,    95 },
        { "17 - Ganshoren",                   6,     35,   1,    0,    0,     0,   false, 0,    2,    3,     80 },
        { "18 - Jette",                       12,    55,   2,    2,    1,     -1,  false, 8,    8,    10,    90 },
        { "19 - Koekelberg",                  9,     42,   3,    -1,   2,     -1,  false, 3,    5,    8,     88 },
        { "20 - Saint-Josse-ten-Noode",       30,    90,   6,    3,    -5,    -6,  true,  50,   35,   25,    100 },
        { "21 - Watermael-Boitsfort",         5,     30,   2,    0,    3,     1,   false, 0,    1,    2,     75 },
        { "22 - Woluwe-Saint-Lambert",        7,     38,   -1,   1,    4,     1,   false, 0,    2,    3,     80 },
        { "23 - Woluwe-Saint-Pierre",         6,     36,   -2,   1,    5,     2,   false, 0,    1,    2,     78 },
    };
    // clang-format on

    return presets;
}

void DregboxVSTAudioProcessor::applyPreset (int presetItemId)
{
    const auto& presets = getPresets();

    // IDs start at 1, because a combo box uses 0 for "nothing selected". With 23 presets, IDs 0
    // and 24 both return without changing anything.
    if (presetItemId <= 0 || presetItemId > (int) presets.size())
        return;

    // ID 2 reads presets[1], the second row.
    const auto& preset = presets[(size_t) presetItemId - 1];

    // Values are written in the layout's registration order, each as its own host-notified change.
    // The host therefore sees eleven separate edits, not one.
    setParameterValue ("drive", preset.drive);
    setParameterValue ("saturation", preset.saturation);
    setParameterValue ("bass", preset.bass);
    setParameterValue ("mid", preset.mid);
    setParameterValue ("treble", preset.treble);
    setParameterValue ("output", preset.output);

    // The switch's normalised value already is its state, so the bool goes in as 0 or 1 without
    // range conversion.
    if (auto* parameter = parameters.getParameter ("highGain"))
        parameter->setValueNotifyingHost (preset.highGain ? 1.0f : 0.0f);

    setParameterValue ("crush", preset.crush);
    setParameterValue ("noise", preset.noise);
    setParameterValue ("wobble", preset.wobble);
    setParameterValue ("mix", preset.mix);
}

void DregboxVSTAudioProcessor::setParameterValue (juce::StringRef id, float realValue)
{
    // convertTo0to1 clamps and snaps through the parameter's range. Drive 8 dB on its 0 to 36
    // range gives 8 / 36 ≈ 0.222. Bass 4 dB on -12 to 12 gives 16 / 24 ≈ 0.667. A drive of 40 dB
    // clamps to 1.0.
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
