/*
 * Renders the title lettering into a fixed-size transparent image. It turns one line of text into
 * glyph paths and gives each letter a seeded random tilt and bob. It then scales the whole word to
 * fit inside a margin, bends it along a sine wave and paints it in layers. One Sketch with a
 * constant seed drives both the per-letter jitter and the final wavering outline, so each run
 * gives the same image. The layers are drawn in order: shadow, border stroke, gradient fill over
 * the border's inner half, a clipped highlight, and the ink outline on top.
 */
#include "editor/Fonts.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Sketch.h"

namespace
{
    constexpr int width = 1151;
    constexpr int height = 231;

    // Bends a path along a slow sine wave, so the lettering seems to float.
    juce::Path wave (const juce::Path& path, float amplitude, float wavelength)
    {
        juce::Path result;
        // The 0.15 tolerance cuts curves into short straight segments, so bending only the segment
        // ends still follows the wave closely; a coarser tolerance would leave long chords whose
        // middles stay unbent.
        juce::PathFlatteningIterator it (path, {}, 0.15f);
        auto newSubPath = true;

        // Only x drives the offset: y moves by the full amplitude, x by 0.15 of it, a quarter turn
        // out of phase. With amplitude 11 and wavelength 380, a point at x = 95 has u = pi/2, so
        // it moves 11 px in y and not at all in x.
        const auto bend = [amplitude, wavelength] (float x, float y)
        {
            const auto u = x / wavelength * juce::MathConstants<float>::twoPi;
            return juce::Point<float> (x + 0.15f * amplitude * std::cos (u), y + amplitude * std::sin (u));
        };

        while (it.next())
        {
            if (newSubPath)
            {
                result.startNewSubPath (bend (it.x1, it.y1));
                newSubPath = false;
            }

            result.lineTo (bend (it.x2, it.y2));

            // A sub-path's start point is emitted once; after a closing or final segment the next
            // segment opens a new sub-path, so separate letters and letter holes are never joined
            // by stray lines.
            if (it.closesSubPath || it.isLastInSubpath())
            {
                if (it.closesSubPath)
                    result.closeSubPath();
                newSubPath = true;
            }
        }

        return result;
    }
} // namespace

juce::Image drawWordmark()
{
    Sketch sketch (0x647265676d61726b);

    // Named, so that the lettering does not depend on which sans-serif face the machine prefers.
    auto font = makeFont (150.0f, juce::Font::bold);
    font.setTypefaceName ("DejaVu Sans");
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "Dregbox VST", 0.0f, 0.0f);

    // Each letter gets its own small tilt and bob, as if cut out and pasted by hand.
    juce::Path letters;
    // Random values are drawn in glyph order, so changing the text changes the jitter of every
    // later letter. Each rotation turns about the letter's own centre, by at most 0.06 rad, and
    // the bob is applied before scaling.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        if (glyph.isWhitespace())
            continue;

        juce::Path letter;
        glyph.createPath (letter);
        const auto centre = letter.getBounds().getCentre();
        letter.applyTransform (
            juce::AffineTransform::rotation (sketch.between (-0.06f, 0.06f), centre.x, centre.y)
                .translated (0.0f, sketch.between (-4.0f, 4.0f)));
        letters.addPath (letter);
    }

    const auto margin = 26.0f;
    // The word keeps its proportions and is centred in a 1099 by 179 box. Scaling happens before
    // waving, so the wave's 11 and 380 are image pixels. The vertical room left is 11 for the
    // wave, 7 for half the 14 px stroke and 7 for the shadow offset: 25 of the 26 px margin.
    letters.applyTransform (letters.getTransformToScaleToFit (
        margin, margin, (float) width - 2.0f * margin, (float) height - 2.0f * margin, true));
    letters = wave (letters, 11.0f, 380.0f);

    // The image is cleared, so everything outside the letters stays transparent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto stroke = [] (float thickness)
    { return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };

    // Drop shadow, a cream border, the navy-to-blue letters and a thin highlight.
    g.setColour (juce::Colour (0x5506152e));
    // The shadow is filled and also stroked at 14 px, so it matches the size of the bordered
    // letters, shifted by (5, 7).
    g.fillPath (letters, juce::AffineTransform::translation (5.0f, 7.0f));
    g.strokePath (letters, stroke (14.0f), juce::AffineTransform::translation (5.0f, 7.0f));

    g.setColour (juce::Colour (0xfff7f5eb));
    // The fill drawn next covers the inner half of this stroke, leaving a 7 px border outside each
    // letter.
    g.strokePath (letters, stroke (14.0f));

    const auto bounds = letters.getBounds();
    // Both gradient ends share x = 0, so the colour changes only from the top of the letters'
    // bounds to their bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff10264a),
                                             0.0f,
                                             bounds.getY(),
                                             juce::Colour (0xff155bc7),
                                             0.0f,
                                             bounds.getBottom(),
                                             false));
    g.fillPath (letters);

    // The clip keeps the offset highlight inside the letter shapes. Restoring the state afterwards
    // keeps the final outline from being clipped.
    g.saveState();
    g.reduceClipRegion (letters);
    g.setColour (juce::Colour (0x40ffffff));
    g.strokePath (letters, stroke (3.0f), juce::AffineTransform::translation (2.0f, 2.5f));
    g.restoreState();

    g.setColour (juce::Colour (0xff0a1a36));
    // The outline gets its own random phases from Sketch::waver, separate from the fill's shape,
    // and is drawn last so it sits on top.
    g.strokePath (sketch.waver (letters, 0.6f, 40.0f), stroke (2.2f));

    return image;
}
