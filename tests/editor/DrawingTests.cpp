/*
 * Checks the look-and-feel and the editor's painting by rendering into images at a fixed zoom and
 * reading pixels at design coordinates. probe scales a design point by the same zoom that renderAt
 * applied, so tests name points in unzoomed units. polar places points on a knob or needle arc,
 * with angle zero pointing straight up and growing clockwise. LookAndFeelDrawing tests call one
 * drawing method on a bare component, while EditorDrawing paints a whole editor after writing its
 * displayed levels through the test access struct. The last two tests compare cached or buffered
 * painting against direct drawing, pixel by pixel.
 */
#include "editor/DregboxLookAndFeel.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

using Access = DregboxEditorTestAccess;

namespace
{
    // Renders are made at four times the size, so that a probe in the middle of a thin line reads the
    // line's own colour rather than an anti-aliased blend.
    constexpr float zoom = 4.0f;

    // Rounds the zoomed point to the nearest pixel, so design (80, 141) at zoom 4 reads pixel
    // (320, 564). The image must have been rendered at the same zoom, or the probe lands in the
    // wrong place.
    juce::Colour probe (const juce::Image& image, juce::Point<float> designPoint)
    {
        const auto p = (designPoint * zoom).roundToInt();
        return image.getPixelAt (p.x, p.y);
    }

    // A pixel counts as the accent when its blue channel exceeds its red by more than 120. This
    // tells a lit tick from an unlit one without needing the exact accent colour.
    bool isBlueAccent (juce::Colour c)
    {
        return c.getBlue() - c.getRed() > 120;
    }

    // Angle 0 points up, towards negative y, and angles grow clockwise, matching the rotary angles
    // given to drawRotarySlider. For example, angle pi/2 at distance 10 from (80, 83) gives (90,
    // 83).
    juce::Point<float> polar (juce::Point<float> centre, float angle, float distance)
    {
        return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
    }

    // Compares red, green and blue separately within the tolerance and ignores alpha. A tolerance
    // of 0 demands an exact match, and the where text labels each failure.
    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* where)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
    }

    // gui is declared first, so it is constructed before the look-and-feel and destroyed after it,
    // since members follow declaration order.
    class LookAndFeelDrawing : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        DregboxLookAndFeel lookAndFeel;
    };

    // A slider position in 0..1 paired with how many of the 21 probed ticks should be lit.
    struct TickCase
    {
        float sliderPos;
        int litTicks;
    };

    class KnobTicks : public LookAndFeelDrawing, public ::testing::WithParamInterface<TickCase>
    {
    };
} // namespace

// Probes 21 evenly spaced angles from start to end at radius 69, 11 beyond the knob's rim. The lit
// ticks must be a single run that begins at tick 0, and their count must match the case.
TEST_P (KnobTicks, LightEveryTickUpToAndIncludingTheValue)
{
    // A 160 x 160 knob: the square is 116 wide, centred at (80, 83), radius 58.
    juce::Slider slider;
    slider.setBounds (0, 0, 160, 160);
    // The arc runs from 1.2 pi to 2.8 pi, a sweep of 1.6 pi, so neighbouring ticks are 0.08 pi
    // apart.
    const auto start = juce::MathConstants<float>::pi * 1.2f;
    const auto end = juce::MathConstants<float>::pi * 2.8f;

    const auto image = renderAt (
        160,
        160,
        zoom,
        [&] (juce::Graphics& g)
        { lookAndFeel.drawRotarySlider (g, 0, 0, 160, 160, GetParam().sliderPos, start, end, slider); });

    auto lit = 0;
    auto litRun = true;
    for (int i = 0; i <= 20; ++i)
    {
        // Tick 10, for example, sits at 1.2 pi + 0.5 * 1.6 pi = 2.0 pi, which is straight up.
        const auto angle = start + (float) i / 20.0f * (end - start);
        const auto isLit = isBlueAccent (probe (image, polar ({ 80.0f, 83.0f }, angle, 58.0f + 11.0f)));
        lit += isLit ? 1 : 0;
        // Lit ticks form one run from the start.
        EXPECT_TRUE (litRun || ! isLit) << "tick " << i;
        // Once an unlit tick is seen, litRun stays false, so any later lit tick fails the check
        // above.
        litRun = litRun && isLit;
    }

    EXPECT_EQ (lit, GetParam().litTicks);
}

// Position 0 still lights tick 0, 0.5 lights ticks 0 to 10 (11 ticks), and 1 lights all 21. So the
// tick at the value itself is always included.
INSTANTIATE_TEST_SUITE_P (Positions, KnobTicks,
                          ::testing::Values (TickCase { 0.0f, 1 }, TickCase { 0.5f, 11 },
                                             TickCase { 1.0f, 21 }));

// Renders the switch once per state, each time into a fresh image.
TEST_F (LookAndFeelDrawing, SwitchThumbSitsLeftWhenLoAndRightWhenHi)
{
    juce::ToggleButton button;
    button.setBounds (0, 0, 116, 50);

    // The track spans x 33 to 83; the thumb is centred at x 46 (LO) or 70 (HI), y 32.
    for (const auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image =
            renderAt (116,
                      50,
                      zoom,
                      [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, button, false, false); });

        // The thumb and track probes swap x between the two states, so each state checks that the
        // thumb sits on its own side and the other side shows track.
        const auto thumb = probe (image, { on ? 70.0f : 46.0f, 32.0f });
        const auto track = probe (image, { on ? 46.0f : 70.0f, 32.0f });

        // The thumb is near white; the track a saturated blue.
        EXPECT_GT (thumb.getRed(), 180) << (on ? "HI" : "LO");
        EXPECT_LT (track.getRed(), 40) << (on ? "HI" : "LO");
        EXPECT_GT (track.getBlue(), 90) << (on ? "HI" : "LO");
    }
}

// Draws the background of a 26 x 28 button, passing red as its colour, and reads the fill at (5,
// 14). The three expected fills all differ from the red passed in, so the fill comes from the
// look-and-feel rather than the argument. The last case shows that down wins when highlighted is
// also set.
TEST_F (LookAndFeelDrawing, PresetButtonFillPrefersDownOverHighlighted)
{
    juce::TextButton button ("<");
    button.setBounds (0, 0, 26, 28);

    const auto fillAt = [&] (bool highlighted, bool down)
    {
        const auto image =
            renderAt (26,
                      28,
                      zoom,
                      [&] (juce::Graphics& g) {
                          lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
                      });
        return probe (image, { 5.0f, 14.0f });
    };

    EXPECT_EQ (fillAt (false, false), juce::Colour (0xff0f3366));
    EXPECT_EQ (fillAt (true, false), juce::Colour (0xff184a8a));
    EXPECT_EQ (fillAt (true, true), juce::Colour (0xff071a33));
}

namespace
{
    // Keeps one editor across repeated paintEditor calls within a test, opening it on first use.
    class EditorDrawing : public EditorFixture
    {
    protected:
        // Writes both levels and the HI state straight into the editor, then paints the whole 500
        // x 800 editor at the test zoom. No tick runs, so the painted levels are exactly the ones
        // given.
        juce::Image paintEditor (float outputLevel, float dirtLevel, bool hi)
        {
            // Only the first call opens an editor; later calls repaint the same one with new
            // values.
            auto& editor = drawnEditor != nullptr ? *drawnEditor : openEditor();
            drawnEditor = &editor;
            Access::outputLevel (editor) = outputLevel;
            Access::dirtLevel (editor) = dirtLevel;
            Access::highGainButton (editor).setToggleState (hi, juce::dontSendNotification);
            return renderAt (500, 800, zoom, [&] (juce::Graphics& g) { editor.paint (g); });
        }

    private:
        // Owned by the fixture's openedEditor; null until the first paintEditor call.
        DregboxVSTAudioProcessorEditor* drawnEditor = nullptr;
    };

    // The meter's needle: pivot (250, 493.55), reaching 76.45 from it; probed two thirds along.
    juce::Point<float> needlePoint (float level)
    {
        const auto pi = juce::MathConstants<float>::pi;
        // The needle angle runs from -0.22 pi at level 0 to +0.22 pi at level 1, measured from
        // straight up. Level 0.75, for example, gives 0.11 pi to the right of vertical.
        return polar ({ 250.0f, 493.55f }, -(pi * 0.22f) + pi * 0.44f * level, 55.0f);
    }
} // namespace

// Probes three ground points near the outer edges and four frame points inset by 9 on each side.
// Each must match its colour within 2 per channel.
TEST_F (EditorDrawing, GroundAndPanelFrame)
{
    const auto image = paintEditor (0.0f, 0.0f, false);

    // The grain may darken a ground pixel by a level or two.
    for (const auto& point : { juce::Point<float> (2.0f, 2.0f),
                               juce::Point<float> (496.0f, 400.0f),
                               juce::Point<float> (250.0f, 797.0f) })
        expectColourNear (probe (image, point), juce::Colour (0xff10264a), 2, "ground");

    for (const auto& point : { juce::Point<float> (9.0f, 400.0f),
                               juce::Point<float> (491.0f, 400.0f),
                               juce::Point<float> (250.0f, 9.0f),
                               juce::Point<float> (250.0f, 791.0f) })
        expectColourNear (probe (image, point), juce::Colour (0xff061c40), 2, "frame");
}

// The needle must be dark at 0.75 and red at 0.76, with no tolerance. A level of 1.5 is expected
// drawn at the level-1 position and red, and -0.3 at the level-0 position and dark.
TEST_F (EditorDrawing, NeedleTurnsRedOnlyAboveThreeQuarters)
{
    const juce::Colour red (0xffff728f);
    const juce::Colour dark (0xff12243d);

    expectColourNear (probe (paintEditor (0.75f, 0.0f, false), needlePoint (0.75f)), dark, 0, "at 0.75");
    expectColourNear (probe (paintEditor (0.76f, 0.0f, false), needlePoint (0.76f)), red, 0, "at 0.76");
    expectColourNear (probe (paintEditor (1.5f, 0.0f, false), needlePoint (1.0f)), red, 0, "above 1");
    expectColourNear (probe (paintEditor (-0.3f, 0.0f, false), needlePoint (0.0f)), dark, 0, "below 0");
}

// Compares one pixel just outside the bezel with its colour at rest. A dirt level of 0.21 leaves
// it unchanged, 0.22 changes it, and HI changes it even at dirt 0.
TEST_F (EditorDrawing, LampHaloAppearsWithHiOffOnlyAboveTheThreshold)
{
    // Just outside the bezel's rim (radius 15.1 around the lamp's centre), inside the smallest halo (15.6).
    const juce::Point<float> outsideBezel (250.0f, 498.0f - 15.4f);

    const auto dark = probe (paintEditor (0.0f, 0.0f, false), outsideBezel);
    EXPECT_EQ (probe (paintEditor (0.0f, 0.21f, false), outsideBezel), dark);
    EXPECT_NE (probe (paintEditor (0.0f, 0.22f, false), outsideBezel), dark);
    EXPECT_NE (probe (paintEditor (0.0f, 0.0f, true), outsideBezel), dark);
}

// At scales 1 and 2, paints once through paint, which uses the cached background, and once through
// paintUncached, which runs the two drawing steps directly. The two images must have no differing
// pixel.
TEST_F (EditorDrawing, CachedBackgroundGivesTheSamePixelsAsPaintingStepByStep)
{
    auto& editor = openEditor();
    Access::outputLevel (editor) = 0.6f;
    Access::dirtLevel (editor) = 0.4f;

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto cached = renderAt (500, 800, scale, [&] (juce::Graphics& g) { editor.paint (g); });
        const auto direct =
            renderAt (500, 800, scale, [&] (juce::Graphics& g) { Access::paintUncached (editor, g); });

        EXPECT_EQ (countDifferingPixels (cached, direct), 0) << "scale " << scale;
    }
}

// Renders the wordmark component as the editor set it up, then again after buffering is turned
// off. Both renders must match exactly.
TEST_F (EditorFixture, BufferedWordmarkGivesTheSamePixelsAsDrawingItEachTime)
{
    auto& logo = Access::logo (openEditor());
    const auto render = [&]
    {
        return renderAt (390,
                         64,
                         1.0f,
                         [&] (juce::Graphics& g)
                         {
                             // The same opaque fill under both renders means semi-transparent logo
                             // pixels blend onto the same colour.
                             g.fillAll (juce::Colour (0xff9db4d2));
                             logo.paintEntireComponent (g, true);
                         });
    };

    const auto buffered = render();
    // From here on, render draws the component without its buffered image.
    logo.setBufferedToImage (false);

    EXPECT_EQ (countDifferingPixels (buffered, render()), 0);
}
