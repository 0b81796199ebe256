/*
 * Paints the plugin's controls in a custom look. The constructor sets colour ids used by the
 * framework's own drawing of slider value boxes, combo boxes and popup menus. The overrides draw
 * buttons, a LO/HI input toggle, combo boxes, labels and rotary knobs directly with fixed pixel
 * geometry. Most shapes are layered shadow, then fill, then outline, so each later layer covers
 * the earlier ones. drawLabel works with the combo box and slider layouts: it shrinks knob value
 * text, and it fits long preset names into the label whose bounds positionComboBoxText sets. Knob
 * angles become points through polar from the drawing helpers.
 */
#include "editor/DregboxLookAndFeel.h"

#include "editor/DrawingHelpers.h"
#include "editor/Fonts.h"
#include "editor/Palette.h"

using dregbox::drawLineBetween;
using dregbox::polar;

namespace palette = dregbox::palette;

DregboxLookAndFeel::DregboxLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, palette::cream);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff123b78));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff0b2a59));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0b254c));
    setColour (juce::ComboBox::textColourId, palette::cream);
    setColour (juce::ComboBox::outlineColourId, palette::navy);
    setColour (juce::ComboBox::arrowColourId, palette::cyan);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0a1f3d));
    setColour (juce::PopupMenu::textColourId, palette::cream);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

DregboxLookAndFeel::~DregboxLookAndFeel() = default;

void DregboxLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted,
                                               bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();

    // A translucent shadow 1.2 px below the button, which the body then covers except for its
    // bottom edge.
    g.setColour (palette::shadow.withAlpha ((juce::uint8) 0x4c));
    g.fillRoundedRectangle (bounds.translated (0.0f, 1.2f), 3.0f);

    // Pressed wins over hovered.
    const auto fill = shouldDrawButtonAsDown          ? juce::Colour (0xff071a33)
                      : shouldDrawButtonAsHighlighted ? palette::panelHover
                                                      : palette::panelTop;
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 3.0f);

    g.setColour (palette::panelRim);
    g.drawRoundedRectangle (bounds, 3.0f, 0.9f);
}

void DregboxLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Text colour follows the button's own hover state; the framework's highlight and down flags
    // are ignored.
    g.setFont (makeFont (11.5f, juce::Font::bold));
    g.setColour (button.isMouseOver (false) ? palette::cyan : palette::cream);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// Laid out in fixed pixels around the button's horizontal centre: a 14 px caption row, a 50 × 26
// track 19 px down, and LO/HI labels on either side; the highlight and down flags are ignored.
void DregboxLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto width = button.getWidth();
    const auto w = (float) width;
    const auto on = button.getToggleState();
    const auto caption = palette::navy;

    g.setFont (makeFont (10.0f, juce::Font::bold));
    g.setColour (caption);
    g.drawText ("INPUT", juce::Rectangle<float> (0.0f, 0.0f, w, 14.0f), juce::Justification::centred, true);

    // Left edge of the centred 50 px track; with a 120 px wide button sx is 35 and the track spans
    // 35 to 85.
    const auto sx = w / 2.0f - 25.0f;
    const juce::Rectangle<float> track (sx, 19.0f, 50.0f, 26.0f);

    g.setColour (palette::shadow.withAlpha ((juce::uint8) 0x52));
    // Shadow 2 px below the track, drawn before it.
    g.fillRoundedRectangle (sx, 21.0f, 50.0f, 26.0f, 13.0f);

    const auto trackTop = on ? palette::blue : juce::Colour (0xff1556a8);
    const auto trackBottom = on ? juce::Colour (0xff073a87) : juce::Colour (0xff0a326c);
    g.setGradientFill (juce::ColourGradient (trackTop, sx, 19.0f, trackBottom, sx + 50.0f, 45.0f, false));
    g.fillRoundedRectangle (track, 13.0f);

    g.setColour (palette::navy.withAlpha ((juce::uint8) 0xa6));
    g.drawRoundedRectangle (track, 13.0f, 1.2f);

    // Thumb centre: 13 px from the track's left when off, 37 when on, so the 20 px thumb sits 3 px
    // inside either end (13 - 10 = 3, 50 - 37 - 10 = 3).
    const auto tx = on ? sx + 37.0f : sx + 13.0f;
    const juce::Rectangle<float> thumb (tx - 10.0f, 22.0f, 20.0f, 20.0f);

    g.setColour (palette::shadow.withAlpha ((juce::uint8) 0x61));
    g.fillEllipse (tx - 9.2f, 23.4f, 20.0f, 20.0f);

    g.setGradientFill (juce::ColourGradient (
        juce::Colours::white, tx - 10.0f, 22.0f, palette::hubShade, tx + 10.0f, 42.0f, false));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0xff173d6f));
    g.drawEllipse (thumb, 1.0f);

    const auto strong = palette::navy.withAlpha ((juce::uint8) 0xf2);
    const auto faint = palette::navy.withAlpha ((juce::uint8) 0x8c);
    g.setFont (makeFont (8.5f, juce::Font::bold));

    // The current side's label is strong and the other faint: off stresses LO, on stresses HI.
    g.setColour (on ? faint : strong);
    // LO's box ends 3 px short of the track and is right-aligned against it.
    g.drawText (
        "LO", juce::Rectangle<int> (0, 23, (int) sx - 3, 18), juce::Justification::centredRight, true);

    // HI's box starts 3 px past the track and takes the remaining width; with width 120 and
    // trackEnd 85 it starts at 88 and is 32 px wide.
    const auto trackEnd = (int) (sx + 50.0f);
    g.setColour (on ? strong : faint);
    g.drawText ("HI",
                juce::Rectangle<int> (trackEnd + 3, 23, width - trackEnd - 3, 18),
                juce::Justification::centredLeft,
                true);
}

void DregboxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (0xff081c38));
    g.setColour (juce::Colour (0xff1a4d8f));
    g.drawRect (0, 0, width, height, 1);
}

void DregboxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int,
                                       int, int, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const juce::Rectangle<float> body (0.0f, 0.0f, w, h);

    g.setColour (palette::shadow.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (0.0f, 1.5f, w, h, 4.0f);

    // Hover or press adds a lighter stop halfway down, so the gradient brightens in the middle.
    juce::ColourGradient gradient (palette::panelTop, 0.0f, 0.0f, juce::Colour (0xff071b38), 0.0f, h, false);
    if (isButtonDown || box.isMouseOver (false))
        gradient.addColour (0.5, palette::panelHover);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (body, 4.0f);

    g.setColour (palette::panelRim);
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    // A 7 px wide, 4.5 px tall downward triangle whose left corner is 15 px from the right edge,
    // spanning h / 2 - 2 to h / 2 + 2.5.
    const auto ax = (float) (width - 15);
    const auto ay = h / 2.0f - 2.0f;
    juce::Path arrow;
    arrow.addTriangle (ax, ay, ax + 7.0f, ay, ax + 3.5f, ay + 4.5f);
    g.setColour (palette::cyan);
    g.fillPath (arrow);
}

void DregboxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 10 px on the left, 24 px on the right where the arrow sits, and 1 px top and bottom.
    label.setBounds (10, 1, box.getWidth() - 34, box.getHeight() - 2);
    label.setFont (juce::LookAndFeel_V4::getComboBoxFont (box));
}

void DregboxLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While the label is being edited nothing is painted here.
    if (label.isBeingEdited())
        return;

    // A fully transparent fill (the captions') changes no pixel, so it is skipped.
    const auto background = label.findColour (juce::Label::backgroundColourId);
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 3.0f);
    }

    g.setColour (label.findColour (juce::Label::textColourId));

    // A knob's value box draws smaller than the font it was given.
    auto font = label.getFont();
    // A label whose parent is a Slider counts as its value box; e.g. a 16 px font draws at 12 px.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        font = font.withHeight (font.getHeight() * 0.75f);

    // A preset name too long for the box shrinks until it fits, down to a smallest size, and then
    // takes two lines, rather than losing its end.
    const auto text = label.getText();
    const auto width = (float) label.getWidth();
    const auto fits = [&] { return font.getStringWidthFloat (text) <= width; };

    // Only labels inside a combo box get this fitting; any other text goes through drawText on one
    // line, with an ellipsis if it overflows.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) != nullptr && ! fits())
    {
        constexpr auto smallestHeight = 9.0f;
        // Steps of 0.5 px, never below 9 px; e.g. a 14 px font that first fits at 12 px stops
        // after four steps, and one that never fits stops at 9.
        while (! fits() && font.getHeight() > smallestHeight)
            font = font.withHeight (juce::jmax (smallestHeight, font.getHeight() - 0.5f));

        g.setFont (font);
        // At most two lines, with a minimum horizontal scale of 1.0 so glyphs are never squeezed
        // narrower.
        g.drawFittedText (text, label.getLocalBounds(), label.getJustificationType(), 2, 1.0f);
        return;
    }

    g.setFont (font);
    g.drawText (text, label.getLocalBounds(), label.getJustificationType(), true);
}

void DregboxLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Slider& slider)
{
    // Room for the tick ring above and the value box below.
    const auto trimmedHeight = juce::jmax (0.0f, juce::jmax (0.0f, (float) height - 18.0f) - 12.0f);
    const auto areaX = (float) x + 7.0f;
    const auto areaY = (float) y + 25.0f;
    const auto areaW = juce::jmax (0.0f, (float) width - 14.0f);
    const auto areaH = juce::jmax (0.0f, trimmedHeight - 14.0f);

    // The cap is a square of the smaller side, centred in the area; e.g. width 80 and height 110
    // give trimmedHeight 80, area 66 × 66, size 66 and radius 33.
    const auto size = juce::jmin (areaW, areaH);
    const auto left = areaX + (areaW - size) / 2.0f;
    const auto top = areaY + (areaH - size) / 2.0f;
    const auto r = size / 2.0f;
    const auto cx = left + r;
    const auto cy = top + r;
    const auto at = [cx, cy] (float angle, float distance) { return polar ({ cx, cy }, angle, distance); };

    const auto hover = slider.isMouseOverOrDragging();
    const auto accent = hover ? palette::cyan : palette::blue;
    const auto sweep = rotaryEndAngle - rotaryStartAngle;

    // 21 ticks, one per 5 % of the sweep, starting 8 px outside the cap; every fifth one (0, 25,
    // 50, 75, 100 %) is longer, and a tick is lit once the position reaches it, so 0.5 lights
    // ticks 0 to 10.
    for (int i = 0; i <= 20; ++i)
    {
        const auto t = (float) i / 20.0f;
        const auto angle = rotaryStartAngle + t * sweep;
        const auto active = sliderPos >= t;
        const auto length = i % 5 == 0 ? 10.0f : 6.0f;

        g.setColour (active ? accent : juce::Colour (0xff8b9bb1));
        drawLineBetween (g, at (angle, r + 8.0f), at (angle, r + 8.0f + length), active ? 2.2f : 1.2f);
    }

    const auto toAngle = rotaryStartAngle + sliderPos * sweep;

    g.setColour (palette::shadow.withAlpha ((juce::uint8) 0x61));
    // Shadow ellipse 3 px larger than the cap and shifted down, drawn before the cap covers most
    // of it.
    g.fillEllipse (left + 1.0f, top + 2.5f, size + 3.0f, size + 3.0f);

    // A crinkled cap: 24 corners alternating between the full radius and 0.89 of it.
    juce::Path cap;
    // Starts at angle 0 on the full radius; odd corners are the inner ones, so with 24 corners the
    // last is inner and closing returns to the outer start.
    cap.startNewSubPath (at (0.0f, r));
    for (int k = 1; k < 24; ++k)
        cap.lineTo (at ((float) k * juce::MathConstants<float>::twoPi / 24.0f, k % 2 == 1 ? 0.89f * r : r));
    cap.closeSubPath();

    juce::ColourGradient capFill (hover ? juce::Colour (0xff66a7ff) : juce::Colour (0xff4d91e7),
                                  left,
                                  top,
                                  juce::Colour (0xff041733),
                                  left + size,
                                  top + size,
                                  false);
    capFill.addColour (0.32, juce::Colour (0xff1b62ba));
    capFill.addColour (0.68, juce::Colour (0xff0b3470));
    g.setGradientFill (capFill);
    g.fillPath (cap);

    // Twelve ridges every 30°, from 0.76 r to 0.93 r; the first five (0° to 120°) use a light
    // translucent colour, the rest a dark one.
    for (int j = 0; j < 12; ++j)
    {
        const auto angle = (float) j * juce::MathConstants<float>::pi / 6.0f;
        g.setColour (j <= 4 ? juce::Colour (0x2effffff) : juce::Colour (0x38020b1c));
        drawLineBetween (g, at (angle, 0.76f * r), at (angle, 0.93f * r), 1.2f);
    }

    // Inset 0.31 r on every side makes the hub 1.38 r = 0.69 × size across; with size 66 that is
    // about 45.5 px.
    const auto inset = 0.31f * r;
    const auto hubLeft = left + inset;
    const auto hubTop = top + inset;
    const auto hs = juce::jmax (0.0f, size - 2.0f * inset);
    const juce::Rectangle<float> hub (hubLeft, hubTop, hs, hs);

    g.setColour (juce::Colour (0x8c020d20));
    g.fillEllipse (hubLeft + 0.2f, hubTop + 1.0f, hs + 2.0f, hs + 2.0f);

    // Radial (last argument true), centred up and left of the hub's centre, so the shade deepens
    // toward the lower right.
    juce::ColourGradient hubFill (juce::Colours::white,
                                  cx - 0.2f * hs,
                                  cy - 0.25f * hs,
                                  palette::hubShade,
                                  hubLeft + hs,
                                  hubTop + hs,
                                  true);
    hubFill.addColour (0.72, juce::Colour (0xffedf5ff));
    g.setGradientFill (hubFill);
    g.fillEllipse (hub);

    g.setColour (juce::Colour (0xff062c66));
    g.drawEllipse (hub, 1.8f);

    juce::Path highlight;
    // Angles run clockwise from 12 o'clock, so 1.18 π to 1.72 π is about 212° to 310°, an arc on
    // the hub's left side.
    highlight.addCentredArc (cx,
                             cy,
                             0.42f * hs,
                             0.42f * hs,
                             0.0f,
                             juce::MathConstants<float>::pi * 1.18f,
                             juce::MathConstants<float>::pi * 1.72f,
                             true);
    g.setColour (juce::Colour (0xb2ffffff));
    g.strokePath (highlight, juce::PathStrokeType (1.4f));

    juce::Path pointer;
    // Built pointing straight up about the origin: 4.4 px wide, starting 5 px inside the hub's top
    // edge and 0.35 hs long.
    pointer.addRoundedRectangle (
        -2.2f, 5.0f - hs / 2.0f, 4.4f, 0.35f * hs, 2.0f, 2.0f, true, true, true, true);
    g.setColour (accent);
    // Rotating about the origin first and then translating to the centre turns the pointer to the
    // value's angle; the other order would rotate it about the component's corner.
    g.fillPath (pointer, juce::AffineTransform::rotation (toAngle).translated (cx, cy));
}
