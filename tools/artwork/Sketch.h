#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Helpers that give vector shapes a hand-drawn look: outlines that waver a little, like a pen
// line, and small random variations of colour. Everything draws from a seeded juce::Random, so a
// run always produces the same pictures.
class Sketch
{
public:
    explicit Sketch (juce::int64 seed)
        : random (seed)
    {
    }

    float between (float low, float high) { return low + (high - low) * random.nextFloat(); }
    int below (int limit) { return random.nextInt (limit); }

    // The path flattened and displaced by a smooth, slowly varying offset along its length.
    juce::Path waver (const juce::Path& path, float amplitude, float wavelength = 60.0f)
    {
        const auto twoPi = juce::MathConstants<float>::twoPi;
        const auto phaseX1 = between (0.0f, twoPi), phaseX2 = between (0.0f, twoPi);
        const auto phaseY1 = between (0.0f, twoPi), phaseY2 = between (0.0f, twoPi);

        juce::Path result;
        juce::PathFlatteningIterator it (path, {}, 0.4f);
        auto distance = 0.0f;
        auto newSubPath = true;

        while (it.next())
        {
            if (newSubPath)
            {
                result.startNewSubPath (displaced (
                    it.x1, it.y1, distance, amplitude, wavelength, phaseX1, phaseX2, phaseY1, phaseY2));
                newSubPath = false;
            }

            distance += juce::Point<float> (it.x1, it.y1).getDistanceFrom ({ it.x2, it.y2 });
            result.lineTo (displaced (
                it.x2, it.y2, distance, amplitude, wavelength, phaseX1, phaseX2, phaseY1, phaseY2));

            if (it.closesSubPath)
            {
                result.closeSubPath();
                newSubPath = true;
            }
            else if (it.isLastInSubpath())
            {
                newSubPath = true;
            }
        }

        return result;
    }

    // An ink line along the path: wavering, with round ends and joins.
    void ink (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness,
              float amplitude = 1.2f)
    {
        g.setColour (colour);
        g.strokePath (
            waver (path, amplitude),
            juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void inkLine (juce::Graphics& g, float x1, float y1, float x2, float y2, juce::Colour colour,
                  float thickness)
    {
        juce::Path line;
        line.startNewSubPath (x1, y1);
        line.lineTo (x2, y2);
        ink (g, line, colour, thickness, 0.8f);
    }

    // A colour nudged in brightness and hue, for surfaces that should not look machine-flat.
    juce::Colour vary (juce::Colour colour, float amount)
    {
        return colour.withMultipliedBrightness (1.0f + between (-amount, amount))
            .withRotatedHue (between (-amount, amount) * 0.08f);
    }

private:
    static juce::Point<float> displaced (float x, float y, float distance, float amplitude, float wavelength,
                                         float px1, float px2, float py1, float py2)
    {
        const auto twoPi = juce::MathConstants<float>::twoPi;
        const auto u = distance / wavelength * twoPi;
        const auto dx = 0.65f * std::sin (u + px1) + 0.35f * std::sin (2.7f * u + px2);
        const auto dy = 0.65f * std::sin (u * 0.9f + py1) + 0.35f * std::sin (3.1f * u + py2);
        return { x + amplitude * dx, y + amplitude * dy };
    }

    juce::Random random;
};
