/*
 * Paints the editor's street scene into a fixed-size opaque image: a plastered wall with houses on
 * either side, a cobbled street below, and a pile of sacks in front. drawIllustration calls the
 * steps in a fixed order. Each later step paints over the earlier ones, so the houses cover the
 * wall's sides and the sacks sit over both wall and street. A single Sketch built from a fixed
 * seed is passed through every step in turn and gives the random placements, tones and line
 * wobble. All positions are in pixels of the 1488 by 1057 image.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Sketch.h"

#include <vector>

namespace
{
    // Everything above groundLine is wall or house front, and everything below it is street: 690
    // pixels of buildings over 367 of cobbles.
    constexpr int width = 1488;
    constexpr int height = 1057;
    constexpr float groundLine = 690.0f;
    // The plain wall spans x 388 to 1100, which is 712 pixels; the inner houses start exactly at
    // these edges.
    constexpr float wallLeft = 388.0f;
    constexpr float wallRight = 1100.0f;

    // Shared palette: the two ink colours draw outlines, and the others fill surfaces.
    const juce::Colour inkNavy { 0xff1d2f55 };
    const juce::Colour inkBrown { 0xff4a3426 };
    const juce::Colour cream { 0xfff0e4c4 };
    const juce::Colour orange { 0xffdf8544 };
    const juce::Colour houseCream { 0xfff3e1b6 };
    const juce::Colour bagBlue { 0xff2d5fc4 };

    void drawWall (juce::Graphics& g, Sketch& sketch)
    {
        // The gradient runs vertically across the full width, from slightly brighter cream at the
        // top to slightly darker at the ground line; the houses later cover its sides.
        g.setGradientFill (juce::ColourGradient (
            cream.brighter (0.05f), 0.0f, 0.0f, cream.darker (0.06f), 0.0f, groundLine, false));
        g.fillRect (0.0f, 0.0f, (float) width, groundLine);

        // Soft weathering stains, like thin washes of paint.
        for (int i = 0; i < 70; ++i)
        {
            // Stain centres may fall up to 40 pixels outside the wall and stay at least 60 above
            // the ground line.
            const auto x = sketch.between (wallLeft - 40.0f, wallRight + 40.0f);
            const auto y = sketch.between (0.0f, groundLine - 60.0f);
            const auto r = sketch.between (30.0f, 150.0f);
            // The darker brown is used when below (3) gives zero, and the pale tone otherwise.
            const auto tone = sketch.below (3) == 0 ? juce::Colour (0xffb59c72) : juce::Colour (0xfffff8e6);
            g.setColour (tone.withAlpha (sketch.between (0.03f, 0.07f)));
            // The ellipse is centred on (x, y) and is 2r wide by 1.4r tall: r = 100 gives a 200 by
            // 140 box starting at (x - 100, y - 70).
            g.fillEllipse (x - r, y - r * 0.7f, 2.0f * r, 1.4f * r);
        }

        // A few hairline cracks in the plaster.
        for (int i = 0; i < 5; ++i)
        {
            juce::Path crack;
            // Each crack starts at least 60 pixels inside either wall edge and falls 8 to 22
            // pixels on each of six steps, so it drops 48 to 132 pixels in all.
            auto x = sketch.between (wallLeft + 60.0f, wallRight - 60.0f);
            auto y = sketch.between (80.0f, 520.0f);
            crack.startNewSubPath (x, y);
            for (int k = 0; k < 6; ++k)
            {
                x += sketch.between (-14.0f, 14.0f);
                y += sketch.between (8.0f, 22.0f);
                crack.lineTo (x, y);
            }
            sketch.ink (g, crack, juce::Colour (0x66806a4c), 1.3f, 0.6f);
        }

        // The plinth along the foot of the wall.
        g.setColour (juce::Colour (0xffd8c8a2));
        // The plinth is 58 pixels tall, spans only the wall, and has its top at y 632.
        g.fillRect (wallLeft, groundLine - 58.0f, wallRight - wallLeft, 58.0f);
        for (int i = 0; i < 40; ++i)
        {
            g.setColour (juce::Colour (0xff9c8a66).withAlpha (sketch.between (0.05f, 0.12f)));
            const auto x = sketch.between (wallLeft, wallRight);
            // Darker blotches stay inside the plinth band, between 55 and 15 pixels above the
            // ground line.
            g.fillEllipse (x,
                           sketch.between (groundLine - 55.0f, groundLine - 15.0f),
                           sketch.between (20.0f, 70.0f),
                           sketch.between (6.0f, 16.0f));
        }
        sketch.inkLine (
            g, wallLeft, groundLine - 58.0f, wallRight, groundLine - 58.0f, inkBrown.withAlpha (0.7f), 2.2f);
    }

    // Draws one window inside r, filling the glass, a glint, white frames and a brown outline in
    // that order, so each layer sits over the one before.
    void drawWindow (juce::Graphics& g, Sketch& sketch, juce::Rectangle<float> r, bool arched)
    {
        juce::Path opening;
        if (arched)
        {
            // The arched outline runs straight up to half the width below the top, then two
            // quadratic curves meet at the top centre, so the arch rises by half the width: 60
            // wide gives a 30-pixel arch.
            opening.startNewSubPath (r.getX(), r.getBottom());
            opening.lineTo (r.getX(), r.getY() + r.getWidth() * 0.5f);
            opening.quadraticTo (r.getX(), r.getY(), r.getCentreX(), r.getY());
            opening.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + r.getWidth() * 0.5f);
            opening.lineTo (r.getRight(), r.getBottom());
            opening.closeSubPath();
        }
        else
        {
            opening.addRectangle (r);
        }

        // Lintel and sill in pale stone.
        g.setColour (juce::Colour (0xffe9e2d2));
        // The sill sticks out 10 pixels on each side and is 12 tall, under every window.
        g.fillRect (r.getX() - 10.0f, r.getBottom(), r.getWidth() + 20.0f, 12.0f);
        if (! arched)
            g.fillRect (r.getX() - 6.0f, r.getY() - 14.0f, r.getWidth() + 12.0f, 14.0f);

        // The glass darkens diagonally from the top-left corner to the bottom-right one.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b7ea6),
                                                 r.getX(),
                                                 r.getY(),
                                                 juce::Colour (0xff253e5e),
                                                 r.getRight(),
                                                 r.getBottom(),
                                                 false));
        g.fillPath (opening);

        // Sky caught in the glass.
        g.saveState();
        // The glint is clipped to the opening; restoreState then lifts the clip, otherwise the
        // frames and everything drawn later would stay confined to the glass.
        g.reduceClipRegion (opening);
        g.setColour (juce::Colour (0x55ffffff));
        juce::Path glint;
        // The glint is a slanted band running from 15 to 35 percent of the width at the bottom up
        // to 75 to 95 percent at the top.
        glint.startNewSubPath (r.getX() + r.getWidth() * 0.15f, r.getBottom());
        glint.lineTo (r.getX() + r.getWidth() * 0.75f, r.getY());
        glint.lineTo (r.getX() + r.getWidth() * 0.95f, r.getY());
        glint.lineTo (r.getX() + r.getWidth() * 0.35f, r.getBottom());
        glint.closeSubPath();
        g.fillPath (glint);
        g.restoreState();

        // White frames and glazing bars.
        const auto frame = juce::Colour (0xfffaf7ef);
        // The thick white frame is drawn first and the thin brown outline over it, so the brown
        // line stays visible on the white.
        sketch.ink (g, opening, frame, 7.0f, 0.8f);
        sketch.inkLine (g, r.getCentreX(), r.getY() + 4.0f, r.getCentreX(), r.getBottom(), frame, 5.0f);
        // The transom bar sits 42 percent of the height down the opening.
        sketch.inkLine (g,
                        r.getX(),
                        r.getY() + r.getHeight() * 0.42f,
                        r.getRight(),
                        r.getY() + r.getHeight() * 0.42f,
                        frame,
                        4.0f);

        sketch.ink (g, opening, inkBrown, 2.0f, 1.0f);
        juce::Path sill;
        // This path matches the sill filled earlier, so the outline traces it exactly.
        sill.addRectangle (r.getX() - 10.0f, r.getBottom(), r.getWidth() + 20.0f, 12.0f);
        sketch.ink (g, sill, inkBrown, 1.8f, 0.8f);
    }

    // Draws a door with the same round-topped outline as an arched window, then panel lines, a
    // knob and a brown outline.
    void drawDoor (juce::Graphics& g, Sketch& sketch, juce::Rectangle<float> r, juce::Colour colour)
    {
        juce::Path door;
        door.startNewSubPath (r.getX(), r.getBottom());
        door.lineTo (r.getX(), r.getY() + r.getWidth() * 0.5f);
        door.quadraticTo (r.getX(), r.getY(), r.getCentreX(), r.getY());
        door.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + r.getWidth() * 0.5f);
        door.lineTo (r.getRight(), r.getBottom());
        door.closeSubPath();

        g.setColour (colour);
        g.fillPath (door);
        for (int i = 1; i < 3; ++i)
        {
            // The two panel lines fall at one third and two thirds of the width: for an 80-wide
            // door, about 26.7 and 53.3 pixels in. They start 45 percent of the width below the
            // top, just under the arch.
            const auto x = r.getX() + r.getWidth() * (float) i / 3.0f;
            sketch.inkLine (
                g, x, r.getY() + r.getWidth() * 0.45f, x, r.getBottom() - 6.0f, colour.darker (0.5f), 2.0f);
        }
        g.setColour (juce::Colour (0xffe5c25a));
        // The 9-pixel knob sits 22 pixels in from the right edge and 20 below the door's centre.
        g.fillEllipse (r.getRight() - 22.0f, r.getCentreY() + 20.0f, 9.0f, 9.0f);
        sketch.ink (g, door, inkBrown, 2.4f, 1.0f);
    }

    // Courses lie 19 pixels apart, starting 10 pixels below the area's top.
    void drawBricks (juce::Graphics& g, Sketch& sketch, juce::Rectangle<float> area, juce::Colour facade)
    {
        // Brick courses sketched only in patches, as an illustrator would hint at them.
        const auto mortar = facade.darker (0.35f).withAlpha (0.35f);
        for (auto y = area.getY() + 10.0f; y < area.getBottom(); y += 19.0f)
        {
            // A course is skipped whenever below (3) gives zero.
            if (sketch.below (3) == 0)
                continue;

            // The course index, y / 19 rounded down, alternates the joint offset between 0 and 22,
            // which is half the 44-pixel brick length: y 29 gives index 1, so an offset of 22.
            const auto offset = ((int) (y / 19.0f) % 2 == 0) ? 0.0f : 22.0f;
            auto x = area.getX() + sketch.between (0.0f, area.getWidth() * 0.5f);
            // Each drawn course starts somewhere in the left half and runs 60 to 220 pixels, never
            // past the area's right edge.
            const auto end = juce::jmin (area.getRight(), x + sketch.between (60.0f, 220.0f));
            sketch.inkLine (g, x, y, end, y, mortar, 1.4f);
            // Vertical joints every 44 pixels are drawn only where they fall after the course's
            // start.
            for (auto bx = area.getX() + offset; bx < end; bx += 44.0f)
                if (bx > x)
                    sketch.inkLine (g, bx, y, bx, y + 19.0f, mortar, 1.2f);
        }
    }

    // Paints one house front from left to right, the full height down to the ground line, with
    // columns window bays, and the door in either the first or the last bay.
    void drawHouse (juce::Graphics& g, Sketch& sketch, float left, float right, juce::Colour facade,
                    bool bricks, int columns, bool doorOnLeft)
    {
        const juce::Rectangle<float> front (left, 0.0f, right - left, groundLine);
        g.setColour (sketch.vary (facade, 0.03f));
        g.fillRect (front);

        for (int i = 0; i < 30; ++i)
        {
            g.setColour (facade.darker (0.2f).withAlpha (sketch.between (0.04f, 0.09f)));
            const auto r = sketch.between (20.0f, 90.0f);
            g.fillEllipse (
                sketch.between (left, right) - r, sketch.between (0.0f, groundLine) - r, 2.0f * r, 1.6f * r);
        }

        if (bricks)
            drawBricks (g, sketch, front, facade);

        // Cornice band and string courses between the storeys.
        g.setColour (facade.darker (0.25f));
        // The cornice spans y 28 to 44, and the two string courses split the front into storeys at
        // y 250 and 470.
        g.fillRect (left, 28.0f, right - left, 16.0f);
        for (const auto y : { 250.0f, 470.0f })
        {
            g.setColour (facade.brighter (0.2f));
            g.fillRect (left, y, right - left, 9.0f);
            sketch.inkLine (g, left, y + 9.0f, right, y + 9.0f, inkBrown.withAlpha (0.6f), 1.6f);
        }

        const auto bay = (right - left) / (float) columns;
        // The window width is 55 percent of the bay, capped at 78: for the house from 150 to 388
        // with two columns, the bay is 119 and the width about 65.5.
        const auto windowWidth = juce::jmin (78.0f, bay * 0.55f);
        for (int c = 0; c < columns; ++c)
        {
            const auto x = left + bay * ((float) c + 0.5f) - windowWidth / 2.0f;
            drawWindow (g, sketch, { x, 96.0f, windowWidth, 118.0f }, false);
            // The upper row is always flat-topped; in the lower row, odd-numbered columns are
            // arched.
            drawWindow (g, sketch, { x, 300.0f, windowWidth, 130.0f }, c % 2 == 1);
        }

        // The 80-pixel door is centred in its end bay and runs from y 520 to the ground line, 170
        // pixels tall; the shop window is centred in the other end bay.
        const auto doorX = doorOnLeft ? left + bay * 0.5f - 40.0f : right - bay * 0.5f - 40.0f;
        drawDoor (g, sketch, { doorX, 520.0f, 80.0f, groundLine - 520.0f }, juce::Colour (0xff2f5d4e));
        const auto shopX =
            doorOnLeft ? right - bay * 0.5f - windowWidth / 2.0f : left + bay * 0.5f - windowWidth / 2.0f;
        drawWindow (g, sketch, { shopX, 525.0f, windowWidth, 110.0f }, false);

        juce::Path edges;
        // Only the two vertical edges are inked, not the top or the bottom.
        edges.startNewSubPath (left, 0.0f);
        edges.lineTo (left, groundLine);
        edges.startNewSubPath (right, 0.0f);
        edges.lineTo (right, groundLine);
        sketch.ink (g, edges, inkBrown, 2.6f, 1.0f);
    }

    void drawHouses (juce::Graphics& g, Sketch& sketch)
    {
        // The outer houses reach 40 pixels past the image's sides, so their outer edges fall
        // outside the picture; the inner ones meet the wall at wallLeft and wallRight.
        drawHouse (g, sketch, -40.0f, 150.0f, houseCream, false, 1, true);
        drawHouse (g, sketch, 150.0f, wallLeft, orange, true, 2, true);
        drawHouse (g, sketch, wallRight, 1330.0f, orange, true, 2, false);
        drawHouse (g, sketch, 1330.0f, (float) width + 40.0f, houseCream, false, 1, false);

        // The houses cast a soft shadow onto the wall.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (juce::Colour (0xff6b5636).withAlpha (0.035f));
            g.fillRect (wallLeft, 0.0f, 6.0f + 6.0f * (float) i, groundLine);
            g.fillRect (wallRight - 6.0f - 6.0f * (float) i, 0.0f, 6.0f + 6.0f * (float) i, groundLine);
        }
    }

    void drawCobbles (juce::Graphics& g, Sketch& sketch)
    {
        g.setColour (juce::Colour (0xff4f525b));
        g.fillRect (0.0f, groundLine, (float) width, (float) height - groundLine);

        // Kerb stones along the foot of the walls.
        for (auto x = -20.0f; x < (float) width; x += 150.0f)
        {
            const juce::Rectangle<float> kerb (x + 2.0f, groundLine, 146.0f, 20.0f);
            g.setColour (sketch.vary (juce::Colour (0xffb9b6ad), 0.05f));
            g.fillRoundedRectangle (kerb, 3.0f);
            juce::Path outline;
            outline.addRoundedRectangle (kerb, 3.0f);
            sketch.ink (g, outline, juce::Colour (0xff3b3e47), 1.6f, 0.6f);
        }

        const juce::Colour stoneTones[] = { juce::Colour (0xff9a9ba1),
                                            juce::Colour (0xff8a94a6),
                                            juce::Colour (0xffa69c8e),
                                            juce::Colour (0xff7f848e),
                                            juce::Colour (0xffafaaa2) };

        // The first row starts 22 pixels below the ground line, just under the 20-pixel kerb.
        auto y = groundLine + 22.0f;
        auto row = 0;
        while (y < (float) height)
        {
            // Rows grow towards the viewer.
            const auto rowHeight = 16.0f + (y - groundLine) * 0.13f;
            // Even rows start at a random offset of up to one row height; odd rows start at 0.9 of
            // the row height to the left, so the joints do not line up.
            auto x = (row % 2 == 0) ? -sketch.between (0.0f, rowHeight) : -rowHeight * 0.9f;

            while (x < (float) width)
            {
                // Each stone is 1.3 to 1.9 row heights wide, inset on every side by the gap so
                // that dark ground shows between stones.
                const auto stoneWidth = rowHeight * sketch.between (1.3f, 1.9f);
                const auto gap = 2.0f + rowHeight * 0.06f;
                const juce::Rectangle<float> stone (
                    x + gap, y + gap, stoneWidth - 2.0f * gap, rowHeight - 2.0f * gap);

                juce::Path shape;
                shape.addRoundedRectangle (stone, rowHeight * 0.3f);
                shape = sketch.waver (shape, rowHeight * 0.04f, rowHeight * 1.5f);

                // below (5) must give an index from 0 to 4 into the five tones.
                const auto tone = sketch.vary (stoneTones[sketch.below (5)], 0.08f);
                g.setGradientFill (juce::ColourGradient (tone.brighter (0.25f),
                                                         stone.getX(),
                                                         stone.getY(),
                                                         tone.darker (0.2f),
                                                         stone.getRight(),
                                                         stone.getBottom(),
                                                         false));
                g.fillPath (shape);

                juce::Path shine;
                shine.startNewSubPath (stone.getX() + stone.getWidth() * 0.2f,
                                       stone.getY() + stone.getHeight() * 0.3f);
                shine.quadraticTo (stone.getCentreX(),
                                   stone.getY() + stone.getHeight() * 0.12f,
                                   stone.getRight() - stone.getWidth() * 0.25f,
                                   stone.getY() + stone.getHeight() * 0.25f);
                sketch.ink (g, shine, juce::Colour (0x50ffffff), 1.0f + rowHeight * 0.05f, 0.5f);
                sketch.ink (g, shape, juce::Colour (0xff2e313a), 1.0f + rowHeight * 0.03f, 0.3f);

                x += stoneWidth;
            }

            // Rows run until one starts below the image, so the last row may be cut off at the
            // bottom.
            y += rowHeight;
            ++row;
        }
    }

    // The centre, the horizontal and vertical radii, and the tilt in radians that the rotation
    // transform uses.
    struct Bag
    {
        float cx, cy, rx, ry, tilt;
    };

    // Builds each sack around the origin, then rotates it by tilt and moves it to its centre, so
    // the rotation turns about the sack's centre.
    void drawBag (juce::Graphics& g, Sketch& sketch, const Bag& bag)
    {
        const auto twoPi = juce::MathConstants<float>::twoPi;
        // Two fresh phases per sack make each sack bulge differently.
        const auto phase1 = sketch.between (0.0f, twoPi);
        const auto phase2 = sketch.between (0.0f, twoPi);

        // A lumpy sack: an ellipse with a few slow bulges, flattened where it sits.
        juce::Path body;
        for (int k = 0; k < 40; ++k)
        {
            const auto a = twoPi * (float) k / 40.0f;
            // The radius factor stays within 1 ± 0.095, and points below the centre are pulled in
            // to 82 percent, which flattens the bottom where the sack rests.
            const auto r =
                1.0f + 0.06f * std::sin (3.0f * a + phase1) + 0.035f * std::sin (5.0f * a + phase2);
            auto px = bag.rx * r * std::cos (a);
            auto py = bag.ry * r * std::sin (a);
            if (py > 0.0f)
                py *= 0.82f;
            const juce::Point<float> p (px, py);
            if (k == 0)
                body.startNewSubPath (p);
            else
                body.lineTo (p);
        }
        body.closeSubPath();
        // The 40-point polygon is smoothed with rounded corners so its edges do not show.
        body = body.createPathWithRoundedCorners (40.0f);

        // The gathered neck with its tied ears.
        const auto top = -bag.ry * 0.95f;
        juce::Path neck;
        neck.startNewSubPath (-bag.rx * 0.22f, top + bag.ry * 0.12f);
        neck.quadraticTo (-bag.rx * 0.06f, top - bag.ry * 0.02f, -bag.rx * 0.05f, top - bag.ry * 0.12f);
        neck.quadraticTo (-bag.rx * 0.32f, top - bag.ry * 0.30f, -bag.rx * 0.20f, top - bag.ry * 0.38f);
        neck.quadraticTo (-bag.rx * 0.04f, top - bag.ry * 0.30f, 0.0f, top - bag.ry * 0.16f);
        neck.quadraticTo (bag.rx * 0.06f, top - bag.ry * 0.34f, bag.rx * 0.24f, top - bag.ry * 0.32f);
        neck.quadraticTo (bag.rx * 0.14f, top - bag.ry * 0.18f, bag.rx * 0.05f, top - bag.ry * 0.11f);
        neck.quadraticTo (bag.rx * 0.06f, top - bag.ry * 0.02f, bag.rx * 0.22f, top + bag.ry * 0.12f);
        neck.closeSubPath();

        const auto place = juce::AffineTransform::rotation (bag.tilt).translated (bag.cx, bag.cy);
        body.applyTransform (place);
        neck.applyTransform (place);

        const auto bounds = body.getBounds();
        // The radial gradient is brightest up and to the left of the centre and reaches the pale
        // blue at the body's bottom-right corner.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffdfdf9),
                                                 bag.cx - bag.rx * 0.35f,
                                                 bag.cy - bag.ry * 0.4f,
                                                 juce::Colour (0xffc3cddd),
                                                 bounds.getRight(),
                                                 bounds.getBottom(),
                                                 true));
        g.fillPath (body);
        g.fillPath (neck);

        g.saveState();
        // The stripes, shade and creases are clipped to the body; restoreState comes before the
        // outlines so those are not cut at the body's edge.
        g.reduceClipRegion (body);

        // Two blue stripes that follow the curve of the sack.
        for (const auto level : { 0.05f, 0.27f })
        {
            juce::Path stripe;
            // Each stripe reaches 1.3 times the radius on each side so the clip trims its ends;
            // with ry 100 and level 0.05, the ends lie at y -7 and the curve dips toward the
            // control point at 21.
            stripe.startNewSubPath (-bag.rx * 1.3f, bag.ry * (level - 0.12f));
            stripe.quadraticTo (0.0f, bag.ry * (level + 0.16f), bag.rx * 1.3f, bag.ry * (level - 0.12f));
            stripe.applyTransform (place);
            sketch.ink (g, stripe, bagBlue.withAlpha (0.92f), bag.ry * 0.1f, 1.5f);
        }

        // Shade on the underside and a few creases.
        g.setColour (juce::Colour (0xff5d6f92).withAlpha (0.22f));
        g.fillEllipse (bag.cx - bag.rx * 1.1f, bag.cy + bag.ry * 0.35f, bag.rx * 2.2f, bag.ry);
        for (int i = 0; i < 4; ++i)
        {
            // Creases are placed from the untransformed centre, so they do not follow the sack's
            // tilt.
            const auto sx = bag.cx + sketch.between (-0.6f, 0.5f) * bag.rx;
            const auto sy = bag.cy + sketch.between (-0.6f, 0.4f) * bag.ry;
            juce::Path crease;
            crease.startNewSubPath (sx, sy);
            crease.quadraticTo (sx + bag.rx * 0.12f,
                                sy + sketch.between (-0.1f, 0.1f) * bag.ry,
                                sx + bag.rx * 0.25f,
                                sy + sketch.between (0.02f, 0.12f) * bag.ry);
            sketch.ink (g, crease, juce::Colour (0xff8d9bb5), 2.2f, 0.8f);
        }
        g.restoreState();

        sketch.ink (g, body, inkNavy, 3.4f, 1.4f);
        sketch.ink (g, neck, inkNavy, 2.8f, 0.8f);
    }

    void drawPile (juce::Graphics& g, Sketch& sketch)
    {
        // A soft shadow under the pile, built up from translucent ellipses.
        for (int i = 0; i < 8; ++i)
        {
            const auto grow = (float) i * 14.0f;
            g.setColour (juce::Colour (0xff151a28).withAlpha (0.07f));
            // All eight shadow ellipses share the centre (744, 950), and each grows by 14 pixels
            // per side, so the overlaps darken the shadow toward that centre.
            g.fillEllipse (744.0f - 320.0f - grow,
                           930.0f - 40.0f - grow * 0.3f,
                           640.0f + 2.0f * grow,
                           120.0f + 0.6f * grow);
        }

        // Sacks are painted in list order: the back row first, then the middle row and the top
        // sack, and the front row last, over the rest.
        const std::vector<Bag> bags {
            // back row
            { 620.0f, 735.0f, 105.0f, 92.0f, -0.12f },
            { 800.0f, 715.0f, 115.0f, 100.0f, 0.08f },
            { 945.0f, 770.0f, 98.0f, 86.0f, 0.18f },
            // middle row
            { 545.0f, 830.0f, 108.0f, 90.0f, -0.2f },
            { 710.0f, 810.0f, 120.0f, 104.0f, 0.04f },
            { 890.0f, 840.0f, 112.0f, 95.0f, 0.14f },
            // on top
            { 735.0f, 650.0f, 96.0f, 88.0f, -0.06f },
            // front row
            { 470.0f, 945.0f, 88.0f, 72.0f, -0.25f },
            { 610.0f, 935.0f, 118.0f, 86.0f, -0.05f },
            { 805.0f, 945.0f, 128.0f, 90.0f, 0.06f },
            { 995.0f, 930.0f, 102.0f, 80.0f, 0.22f },
        };

        for (const auto& bag : bags)
            drawBag (g, sketch, bag);

        // A flattened can that rolled off the pile.
        const juce::Rectangle<float> can (1000.0f, 1002.0f, 46.0f, 24.0f);
        g.setColour (juce::Colour (0xffc7483b));
        g.fillRoundedRectangle (can, 5.0f);
        g.setColour (juce::Colour (0xffe9e4da));
        // A 10-pixel pale band, 14 pixels in from the can's left edge, forms the label.
        g.fillRect (can.getX() + 14.0f, can.getY(), 10.0f, can.getHeight());
        juce::Path canOutline;
        canOutline.addRoundedRectangle (can, 5.0f);
        sketch.ink (g, canOutline, inkNavy, 2.2f, 0.6f);
    }
} // namespace

juce::Image drawIllustration()
{
    // The image is cleared at creation, then each step paints over it in turn.
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The fixed seed makes every run draw the same picture.
    Sketch sketch (0x6272757373656c73);
    drawWall (g, sketch);
    drawHouses (g, sketch);
    drawCobbles (g, sketch);
    drawPile (g, sketch);

    return image;
}
