/*
 * Checks where the editor places its children as its width changes. The layout scales from a
 * 500-wide design and ignores the height. A table of expected boxes at widths 500, 250 and 750
 * drives one parameterised test, named by child and width. Other tests check that height has no
 * effect, that width 0 collapses every box without touching the grain texture, and that two
 * editors of the same size get the same grain.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

using Access = DregboxEditorTestAccess;

namespace
{
    // One expected placement: the editor width, the child's name as listed by the access struct,
    // and its bounds.
    struct PlacedBox
    {
        int width;
        const char* child;
        juce::Rectangle<int> expected;
    };

    // Width 500 puts every child on its design box; 250 and 750 check the scaling and the rounding,
    // where halves go away from zero (27.5 -> 28, 8.5 -> 9, 60.5 -> 61, 32.5 -> 33).
    const PlacedBox placedBoxes[] = {
        { 500, "logoComponent", { 55, 17, 390, 64 } },
        { 500, "bassSlider", { 65, 121, 96, 96 } },
        { 500, "midSlider", { 201, 121, 96, 96 } },
        { 500, "trebleSlider", { 337, 121, 96, 96 } },
        { 500, "bassLabel", { 63, 220, 100, 18 } },
        { 500, "midLabel", { 199, 220, 100, 18 } },
        { 500, "trebleLabel", { 335, 220, 100, 18 } },
        { 500, "crushSlider", { 65, 255, 96, 96 } },
        { 500, "noiseSlider", { 201, 255, 96, 96 } },
        { 500, "wobbleSlider", { 337, 255, 96, 96 } },
        { 500, "crushLabel", { 63, 354, 100, 18 } },
        { 500, "noiseLabel", { 199, 354, 100, 18 } },
        { 500, "wobbleLabel", { 335, 354, 100, 18 } },
        { 500, "driveSlider", { 22, 390, 160, 160 } },
        { 500, "saturationSlider", { 318, 390, 160, 160 } },
        { 500, "driveLabel", { 42, 574, 120, 20 } },
        { 500, "saturationLabel", { 291, 574, 200, 20 } },
        { 500, "highGainButton", { 192, 538, 116, 50 } },
        { 500, "outputSlider", { 125, 614, 80, 80 } },
        { 500, "mixSlider", { 295, 614, 80, 80 } },
        { 500, "outputLabel", { 115, 702, 100, 14 } },
        { 500, "mixLabel", { 285, 702, 100, 14 } },
        { 500, "prevPresetButton", { 123, 748, 26, 28 } },
        { 500, "presetBox", { 153, 748, 190, 28 } },
        { 500, "nextPresetButton", { 347, 748, 26, 28 } },

        { 250, "logoComponent", { 28, 9, 195, 32 } },
        { 250, "bassSlider", { 33, 61, 48, 48 } },
        { 250, "midSlider", { 101, 61, 48, 48 } },
        { 250, "saturationLabel", { 146, 287, 100, 10 } },
        { 250, "highGainButton", { 96, 269, 58, 25 } },
        { 250, "outputLabel", { 58, 351, 50, 7 } },
        { 250, "nextPresetButton", { 174, 374, 13, 14 } },

        { 750, "driveSlider", { 33, 585, 240, 240 } },
        { 750, "logoComponent", { 83, 26, 585, 96 } },
        { 750, "bassLabel", { 95, 330, 150, 27 } },
        { 750, "mixLabel", { 428, 1053, 150, 21 } },
        { 750, "prevPresetButton", { 185, 1122, 39, 42 } },
    };

    class LayoutTest : public EditorFixture, public ::testing::WithParamInterface<PlacedBox>
    {
    };
} // namespace

// Height stays 800 in every case, so only the width sets the scale. At width 250 the logo's (55,
// 17, 390, 64) halves to (27.5, 8.5, 195, 32), which rounds to (28, 9, 195, 32).
TEST_P (LayoutTest, ChildSitsInItsScaledDesignBox)
{
    auto& editor = openEditor();
    editor.setSize (GetParam().width, 800);

    auto* child = Access::child (editor, GetParam().child);
    // Stops the case before dereferencing when the name is not in the access list.
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getBounds(), GetParam().expected);
}

// Names each case by child and width, for example "logoComponentAt250". The table therefore holds
// each child at most once per width, or the generated names would clash.
INSTANTIATE_TEST_SUITE_P (Boxes, LayoutTest, ::testing::ValuesIn (placedBoxes),
                          [] (const auto& testInfo) {
                              return std::string (testInfo.param.child) + "At"
                                     + std::to_string (testInfo.param.width);
                          });

// Records every child's bounds at the size the editor opens with, then sets the height to 300 at
// width 500. Every child's bounds must stay the same.
TEST_F (EditorFixture, HeightTakesNoPartInTheLayout)
{
    auto& editor = openEditor();
    const auto children = Access::children (editor);

    std::vector<juce::Rectangle<int>> atFullHeight;
    for (auto& [name, child] : children)
        atFullHeight.push_back (child->getBounds());

    editor.setSize (500, 300);
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ (children[i].second->getBounds(), atFullHeight[i]) << children[i].first;
}

// At width 0, every child's box becomes empty.
TEST_F (EditorFixture, WidthZeroEmptiesEveryBoxAndKeepsTheGrain)
{
    auto& editor = openEditor();
    // Copies the image handle so the texture can be compared after the resize.
    const auto grain = Access::grainTexture (editor);
    ASSERT_TRUE (grain.isValid());

    editor.setSize (0, 800);

    for (auto& [name, child] : Access::children (editor))
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int>()) << name;

    // The very same image object: not regenerated, not cleared.
    EXPECT_EQ (Access::grainTexture (editor), grain);
    // The texture keeps its 500 width even though the editor is now 0 wide.
    EXPECT_EQ (Access::grainTexture (editor).getWidth(), 500);
}

// Opens two editors on the same processor and requires their grain textures to agree on every one
// of the 500 x 800 pixels. It also counts non-transparent pixels and expects more than 360.
TEST_F (EditorFixture, GrainDependsOnlyOnTheSize)
{
    auto& first = openEditor();
    auto second = std::make_unique<DregboxVSTAudioProcessorEditor> (*processor);

    const juce::Image::BitmapData a (Access::grainTexture (first), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (Access::grainTexture (*second), juce::Image::BitmapData::readOnly);

    auto visible = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 500; ++x)
        {
            ASSERT_EQ (a.getPixelColour (x, y), b.getPixelColour (x, y));
            visible += a.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;
        }

    // 180 faint scratches, each a few pixels long.
    EXPECT_GT (visible, 180 * 2);
    // Destroys the second editor here, before TearDown destroys the processor it was built on.
    second.reset();
}
