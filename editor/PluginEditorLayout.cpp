#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
    // A design number scaled to pixels: the float product rounded to nearest, halves away from zero.
    int scaled (float designValue, float scale) noexcept
    {
        return (int) std::lround (designValue * scale);
    }
} // namespace

void DregboxVSTAudioProcessorEditor::resized()
{
    regenerateGrainTexture();
    backgroundCache = {};

    // Every box is a fixed place on a 500-unit-wide design canvas; only the width sets the scale.
    const auto s = (float) getWidth() / 500.0f;
    const auto place = [s] (juce::Component& child, float x, float y, float w, float h)
    { child.setBounds (scaled (x, s), scaled (y, s), scaled (w, s), scaled (h, s)); };

    place (logoComponent, 55, 17, 390, 64);
    place (bassSlider, 65, 121, 96, 96);
    place (midSlider, 201, 121, 96, 96);
    place (trebleSlider, 337, 121, 96, 96);
    place (bassLabel, 63, 220, 100, 18);
    place (midLabel, 199, 220, 100, 18);
    place (trebleLabel, 335, 220, 100, 18);
    place (crushSlider, 65, 255, 96, 96);
    place (noiseSlider, 201, 255, 96, 96);
    place (wobbleSlider, 337, 255, 96, 96);
    place (crushLabel, 63, 354, 100, 18);
    place (noiseLabel, 199, 354, 100, 18);
    place (wobbleLabel, 335, 354, 100, 18);
    place (driveSlider, 22, 390, 160, 160);
    place (saturationSlider, 318, 390, 160, 160);
    place (driveLabel, 42, 574, 120, 20);
    place (saturationLabel, 291, 574, 200, 20);
    place (highGainButton, 192, 538, 116, 50);
    place (outputSlider, 125, 614, 80, 80);
    place (mixSlider, 295, 614, 80, 80);
    place (outputLabel, 115, 702, 100, 14);
    place (mixLabel, 285, 702, 100, 14);
    place (prevPresetButton, 123, 748, 26, 28);
    place (presetBox, 153, 748, 190, 28);
    place (nextPresetButton, 347, 748, 26, 28);
}
