#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Geometry shared by the look-and-feel and the editor's painting.
namespace dregbox
{
    // The point at a distance from a centre; angles are radians clockwise from 12 o'clock, as the
    // framework passes rotary angles.
    inline juce::Point<float> polar (juce::Point<float> centre, float angle, float distance) noexcept
    {
        return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
    }

    inline void drawLineBetween (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to,
                                 float thickness)
    {
        g.drawLine (from.x, from.y, to.x, to.y, thickness);
    }
} // namespace dregbox
