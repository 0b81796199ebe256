#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/XErrors.h"

using Access = DregboxEditorTestAccess;

namespace
{
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // A whole mouse drag: the knob's gesture around many value changes.
    void drag (juce::Slider& knob, std::initializer_list<double> values)
    {
        const juce::Slider::ScopedDragNotification gesture (knob);
        for (const auto value : values)
            knob.setValue (value, juce::sendNotificationSync);
    }

    void type (juce::Slider& knob, const juce::String& text)
    {
        for (auto* child : knob.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                box->setText (text, juce::sendNotificationSync);
    }

    bool hasMenuItem (DregboxVSTAudioProcessorEditor& editor, const juce::String& text, bool enabled)
    {
        for (const auto& [itemText, isEnabled] : Access::menuItems (editor))
            if (itemText == text)
                return isEnabled == enabled;
        return false;
    }
} // namespace

TEST_F (EditorFixture, GesturesAreUndoneAndRedoneOneStepAtATime)
{
    auto& editor = openEditor();
    auto& drive = *Access::knob (editor, "drive");
    auto& mix = *Access::knob (editor, "mix");

    EXPECT_TRUE (hasMenuItem (editor, "Undo", false));
    EXPECT_TRUE (hasMenuItem (editor, "Redo", false));

    drag (drive, { 9.0, 12.0, 20.0 });
    type (mix, "62,5 %");
    Access::highGainButton (editor).triggerClick();
    deliverPendingMessages();
    Access::presetBox (editor).setSelectedId (6, juce::sendNotificationAsync);
    deliverPendingMessages();
    setParameter ("wobble", 40.0f); // the host: not a step

    ASSERT_FLOAT_EQ (parameterValue ("mix"), 100.0f); // preset 06's
    EXPECT_TRUE (hasMenuItem (editor, "Undo Preset 06 - Molenbeek", true));

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', ctrl, 0)));
    EXPECT_FLOAT_EQ (parameterValue ("mix"), 62.5f);
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 20.0f);
    EXPECT_FLOAT_EQ (parameterValue ("highGain"), 1.0f);
    EXPECT_FLOAT_EQ (parameterValue ("wobble"), 40.0f);
    EXPECT_TRUE (hasMenuItem (editor, "Undo High Input Gain", true));
    EXPECT_TRUE (hasMenuItem (editor, "Redo Preset 06 - Molenbeek", true));

    ASSERT_TRUE (Access::runMenuItem (editor, "Undo High Input Gain"));
    EXPECT_FLOAT_EQ (parameterValue ("highGain"), 0.0f);

    editor.keyPressed (juce::KeyPress ('z', ctrl, 0));
    EXPECT_FLOAT_EQ (parameterValue ("mix"), 100.0f);
    EXPECT_TRUE (hasMenuItem (editor, "Undo Drive", true));

    // The whole drag was one step.
    editor.keyPressed (juce::KeyPress ('z', ctrl, 0));
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 8.0f);
    EXPECT_TRUE (hasMenuItem (editor, "Undo", false));

    // Ctrl+Shift+Z and Ctrl+Y both redo.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('Z', ctrl | shift, 0)));
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 20.0f);
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('y', ctrl, 0)));
    EXPECT_FLOAT_EQ (parameterValue ("mix"), 62.5f);
    ASSERT_TRUE (Access::runMenuItem (editor, "Redo High Input Gain"));
    EXPECT_FLOAT_EQ (parameterValue ("highGain"), 1.0f);
}

TEST_F (EditorFixture, CompareABFromTheMenuSwitchesSlotsAsOneStep)
{
    auto& editor = openEditor();
    Access::presetBox (editor).setSelectedId (2, juce::sendNotificationAsync);
    deliverPendingMessages();

    ASSERT_TRUE (Access::runMenuItem (editor, "Compare A/B"));
    EXPECT_TRUE (hasMenuItem (editor, "Copy B to A", true));
    drag (*Access::knob (editor, "drive"), { 10.0 });
    Access::tick (editor);
    EXPECT_EQ (Access::presetBox (editor).getText(), "02 - Gare du Midi *");

    ASSERT_TRUE (Access::runMenuItem (editor, "Compare A/B"));
    Access::tick (editor);
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 32.0f);
    EXPECT_EQ (Access::presetBox (editor).getText(), "02 - Gare du Midi");
    EXPECT_TRUE (hasMenuItem (editor, "Copy A to B", true));

    ASSERT_TRUE (Access::runMenuItem (editor, "Undo Compare A/B"));
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 10.0f);
}

TEST_F (EditorFixture, TabReachesEveryControlInReadingOrder)
{
    auto& editor = openEditor();
    const auto traverser = editor.createKeyboardFocusTraverser();

    juce::StringArray order;
    for (auto* component : traverser->getAllComponents (&editor))
    {
        // A knob's value box follows its knob.
        if (dynamic_cast<juce::Label*> (component) != nullptr)
            continue;

        for (const auto& [name, child] : Access::children (editor))
            if (child == component)
                order.add (name);
    }

    EXPECT_EQ (order.joinIntoString (" "),
               "bassSlider midSlider trebleSlider crushSlider noiseSlider wobbleSlider driveSlider "
               "highGainButton saturationSlider outputSlider mixSlider prevPresetButton presetBox "
               "nextPresetButton");
}

namespace
{
    struct KeyCase
    {
        const char* parameterId;
        juce::KeyPress key;
        int presses;
        float expected;
    };

    class KeyStepTest : public EditorFixture, public ::testing::WithParamInterface<KeyCase>
    {
    };

    const KeyCase keyCases[] = {
        { "drive", juce::KeyPress (juce::KeyPress::upKey), 3, 8.3f },
        { "drive", juce::KeyPress (juce::KeyPress::downKey), 1, 7.9f },
        { "drive", juce::KeyPress (juce::KeyPress::upKey, shift, 0), 2, 10.0f },
        { "bass", juce::KeyPress (juce::KeyPress::downKey, shift, 0), 1, 3.0f },
        { "drive", juce::KeyPress (juce::KeyPress::pageUpKey), 1, 11.6f },
        { "mix", juce::KeyPress (juce::KeyPress::pageDownKey), 2, 80.0f },
        { "output", juce::KeyPress (juce::KeyPress::homeKey), 1, -24.0f },
        { "treble", juce::KeyPress (juce::KeyPress::endKey), 1, 12.0f },
        { "mix", juce::KeyPress (juce::KeyPress::upKey), 1, 100.0f },
    };
} // namespace

TEST_P (KeyStepTest, KeysStepTheKnobAndARunIsOneUndoStep)
{
    auto& editor = openEditor();
    auto& knob = *Access::knob (editor, GetParam().parameterId);
    const auto before = parameterValue (GetParam().parameterId);

    for (int i = 0; i < GetParam().presses; ++i)
        knob.keyPressed (GetParam().key);

    EXPECT_NEAR (parameterValue (GetParam().parameterId), GetParam().expected, 1.0e-4f);

    editor.keyPressed (juce::KeyPress ('z', ctrl, 0));
    EXPECT_FLOAT_EQ (parameterValue (GetParam().parameterId), before);
}

INSTANTIATE_TEST_SUITE_P (Keys, KeyStepTest, ::testing::ValuesIn (keyCases));

TEST_F (EditorFixture, SpaceFlipsTheFocusedSwitch)
{
    ignoreXErrors();
    auto& editor = openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);

    Access::highGainButton (editor).grabKeyboardFocus();
    ASSERT_TRUE (Access::highGainButton (editor).hasKeyboardFocus (false));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    deliverPendingMessages();

    EXPECT_FLOAT_EQ (parameterValue ("highGain"), 1.0f);
}

TEST_F (EditorFixture, TheFocusRingAppearsOnlyOnceTheKeyboardIsUsed)
{
    ignoreXErrors();
    auto& editor = openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto fresh = editor.createComponentSnapshot (editor.getLocalBounds());

    // Focus given by a click draws nothing new.
    auto& knob = *Access::knob (editor, "mid");
    knob.grabKeyboardFocus();
    ASSERT_TRUE (knob.hasKeyboardFocus (false));
    EXPECT_EQ (countDifferingPixels (fresh, editor.createComponentSnapshot (editor.getLocalBounds())), 0);

    // Tab is a key: the ring now frames the focused knob, in the palette's cyan.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    const auto withRing = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_GT (countDifferingPixels (fresh, withRing), 0);
    EXPECT_EQ (withRing.getPixelAt (knob.getX() - 2, knob.getBounds().getCentreY()),
               juce::Colour (0xff5ec8ff));
}
