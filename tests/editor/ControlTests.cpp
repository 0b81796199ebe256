/*
 * Drives the editor through EditorFixture and the DregboxEditorTestAccess accessors without real
 * mouse input. It checks the preset box, the step buttons, the knobs, the high-gain toggle, the
 * level meters, screenshot mode and the wordmark. setParameter and parameterValue work in plain
 * parameter units. deliverPendingMessages runs queued asynchronous callbacks. Several tests depend
 * on it, because preset choices, toggle clicks and attachment updates arrive after the call that
 * caused them.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

using Access = DregboxEditorTestAccess;

TEST_F (EditorFixture, FreshEditorNamesWhatIsPlayingAndChangesNoParameter)
{
    {
        // The box lists 23 presets with 1-based ids, so id 1 is the first and item index 22 is the
        // last.
        auto& editor = openEditor();
        auto& box = Access::presetBox (editor);
        EXPECT_EQ (box.getNumItems(), 23);
        EXPECT_EQ (box.getSelectedId(), 1);
        EXPECT_EQ (box.getText(), "01 - Default");
        EXPECT_EQ (box.getItemText (22), "23 - Woluwe-Saint-Pierre");
    }

    // Moving two parameters away from every preset before reopening makes the new editor show id 0
    // and Custom settings. Opening it must not write any value back.
    setParameter ("drive", 20.0f);
    setParameter ("mix", 40.0f);

    auto& editor = openEditor();
    deliverPendingMessages();

    auto& box = Access::presetBox (editor);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "Custom settings");
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 20.0f);
    EXPECT_FLOAT_EQ (parameterValue ("mix"), 40.0f);
    EXPECT_EQ (editor.getWidth(), 500);
    EXPECT_EQ (editor.getHeight(), 800);
    EXPECT_FALSE (editor.isResizable());
}

namespace
{
    struct Step
    {
        int startId;
        bool forward;
        int expectedId;
    };

    // Each step holds a start id, a direction and the expected id. Back from 1 wraps to 23 and
    // forward from 23 wraps to 1. From 0, the custom state, back goes to the last preset and
    // forward to the first.
    const Step steps[] = {
        { 1, false, 23 }, { 23, true, 1 }, { 0, false, 23 }, { 0, true, 1 },
        { 5, false, 4 },  { 5, true, 6 },  { 22, true, 23 },
    };

    class PresetStepTest : public EditorFixture, public ::testing::WithParamInterface<Step>
    {
    };
} // namespace

TEST_P (PresetStepTest, ButtonsStepAndWrapAround)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);
    // dontSendNotification sets the start id without applying a preset, so only the button's
    // effect is measured.
    box.setSelectedId (GetParam().startId, juce::dontSendNotification);

    auto& button = GetParam().forward ? Access::nextButton (editor) : Access::prevButton (editor);
    button.onClick();

    EXPECT_EQ (box.getSelectedId(), GetParam().expectedId);
}

INSTANTIATE_TEST_SUITE_P (Steps, PresetStepTest, ::testing::ValuesIn (steps));

TEST_F (EditorFixture, ChosenPresetIsAppliedOnlyAfterTheCallbackReturns)
{
    auto& editor = openEditor();
    // The box text changes at once, but the values arrive only once pending messages run: drive
    // stays at its default of 8 until then and becomes 32 afterwards.
    Access::nextButton (editor).onClick();

    EXPECT_EQ (Access::presetBox (editor).getText(), "02 - Gare du Midi");
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 8.0f);

    deliverPendingMessages();

    EXPECT_FLOAT_EQ (parameterValue ("drive"), 32.0f);
    EXPECT_FLOAT_EQ (parameterValue ("highGain"), 1.0f);
    EXPECT_FLOAT_EQ (parameterValue ("output"), -6.0f);

    // The attachments carry the new values to the controls.
    EXPECT_TRUE (Access::highGainButton (editor).getToggleState());
    EXPECT_DOUBLE_EQ (Access::knob (editor, "drive")->getValue(), 32.0);
}

TEST_F (EditorFixture, ReselectingTheShownPresetDoesNotApplyItAgain)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);
    // An asynchronous notification stands in for a user choice; id 3 sets drive to 25.
    box.setSelectedId (3, juce::sendNotificationAsync);
    deliverPendingMessages();
    ASSERT_FLOAT_EQ (parameterValue ("drive"), 25.0f);

    setParameter ("drive", 11.0f);
    // Selecting the same id again after drive moved to 11 must leave drive at 11.
    box.setSelectedId (3, juce::sendNotificationAsync);
    deliverPendingMessages();

    EXPECT_FLOAT_EQ (parameterValue ("drive"), 11.0f);
}

namespace
{
    // changedValue is some value other than the default. It shows that the knob follows its
    // parameter and gives double-click a value to reset from.
    struct KnobCase
    {
        const char* parameterId;
        const char* shownText;
        const char* tooltip;
        float changedValue;
        float defaultValue;
    };

    // Every parameter except highGain, which is a toggle. shownText is the default written with
    // one decimal and its unit.
    const KnobCase knobs[] = {
        { "drive", "8.0 dB", "Drive: Up to +36 dB of input gain before distortion.", 30.0f, 8.0f },
        { "saturation", "65.0 %", "Saturation: Soft clipping curve texture and harmonics.", 10.0f, 65.0f },
        { "bass", "4.0 dB", "Bass: Low shelf filter at 120 Hz.", -7.5f, 4.0f },
        { "mid", "1.5 dB", "Mid: Bell peak filter at 850 Hz.", 9.0f, 1.5f },
        { "treble", "-4.0 dB", "Treble: High shelf filter at 4.2 kHz.", 3.0f, -4.0f },
        { "output", "0.0 dB", "Output: Master output trim level (-24 to +12 dB).", -12.0f, 0.0f },
        { "crush", "0.0 %", "Crush: Digital debris bit depth reduction.", 50.0f, 0.0f },
        { "noise", "0.0 %", "Noise: Level-aware broadband municipal hiss.", 25.0f, 0.0f },
        { "wobble", "0.0 %", "Wobble: Unstable modulated delay pitch drift.", 75.0f, 0.0f },
        { "mix", "100.0 %", "Dry/Wet: Balance between clean and trashed signal.", 40.0f, 100.0f },
    };

    class KnobTest : public EditorFixture, public ::testing::WithParamInterface<KnobCase>
    {
    protected:
        // Builds a two-click MouseEvent at the slider's centre, using one time for both down and
        // up, and calls mouseDoubleClick on the slider directly.
        void doubleClick (juce::Slider& slider)
        {
            const auto centre = slider.getLocalBounds().getCentre().toFloat();
            const auto now = juce::Time::getCurrentTime();
            const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(),
                                          centre,
                                          juce::ModifierKeys(),
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation,
                                          juce::MouseInputSource::defaultRotation,
                                          juce::MouseInputSource::defaultTiltX,
                                          juce::MouseInputSource::defaultTiltY,
                                          &slider,
                                          &slider,
                                          now,
                                          centre,
                                          now,
                                          2,
                                          false);
            slider.mouseDoubleClick (event);
        }
    };
} // namespace

TEST_P (KnobTest, IsBoundToItsParameterWithItsTextAndTooltip)
{
    auto& editor = openEditor();
    auto* knob = Access::knob (editor, GetParam().parameterId);
    ASSERT_NE (knob, nullptr);

    EXPECT_EQ (knob->getTextFromValue (knob->getValue()), GetParam().shownText);
    EXPECT_EQ (knob->getTooltip(), GetParam().tooltip);
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob->getTextBoxWidth(), 68);
    EXPECT_EQ (knob->getTextBoxHeight(), 22);

    const auto rotary = knob->getRotaryParameters();
    // The sweep runs from 1.2 pi to 2.8 pi radians, a span of 1.6 pi.
    EXPECT_EQ (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.2f);
    EXPECT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.8f);
    EXPECT_TRUE (rotary.stopAtEnd);

    setParameter (GetParam().parameterId, GetParam().changedValue);
    deliverPendingMessages();
    // The knob holds a double, so the float parameter value is compared with a small tolerance.
    EXPECT_NEAR (knob->getValue(), GetParam().changedValue, 1.0e-4);
}

TEST_P (KnobTest, DoubleClickResetsTheParameterToItsDefault)
{
    auto& editor = openEditor();
    auto* knob = Access::knob (editor, GetParam().parameterId);
    ASSERT_NE (knob, nullptr);

    setParameter (GetParam().parameterId, GetParam().changedValue);
    deliverPendingMessages();
    ASSERT_NEAR (knob->getValue(), GetParam().changedValue, 1.0e-4);

    doubleClick (*knob);

    EXPECT_FLOAT_EQ (parameterValue (GetParam().parameterId), GetParam().defaultValue);
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobTest, ::testing::ValuesIn (knobs),
                          [] (const auto& testInfo) { return std::string (testInfo.param.parameterId); });

TEST_F (EditorFixture, EachClickOnTheToggleFlipsHighGain)
{
    auto& editor = openEditor();
    auto& toggle = Access::highGainButton (editor);

    // triggerClick acts asynchronously, so messages are delivered before each check. Starting from
    // the default of 0, three clicks give 1, 0, 1.
    for (const auto expected : { 1.0f, 0.0f, 1.0f })
    {
        toggle.triggerClick();
        deliverPendingMessages();
        EXPECT_FLOAT_EQ (parameterValue ("highGain"), expected);
    }
}

TEST_F (EditorFixture, LevelsMoveAFixedShareOfTheWayTowardsThePeaks)
{
    auto& editor = openEditor();
    // From a level of 0 with both peaks at 1, one tick gives 0.35 for output and 0.3 for dirt. The
    // second tick gives 0.35 + 0.65 × 0.35 = 0.5775 and 0.3 + 0.7 × 0.3 = 0.51, so each tick
    // closes 35 % and 30 % of the remaining gap.
    processor->outputPeak = 1.0f;
    processor->dirtPeak = 1.0f;

    Access::tick (editor);
    EXPECT_FLOAT_EQ (Access::outputLevel (editor), 0.35f);
    EXPECT_FLOAT_EQ (Access::dirtLevel (editor), 0.3f);

    Access::tick (editor);
    EXPECT_FLOAT_EQ (Access::outputLevel (editor), 0.5775f);
    EXPECT_FLOAT_EQ (Access::dirtLevel (editor), 0.51f);

    // Falling peaks: each tick keeps 65 % (output) and 70 % (dirt) of the level.
    processor->outputPeak = 0.0f;
    processor->dirtPeak = 0.0f;
    Access::tick (editor);
    EXPECT_FLOAT_EQ (Access::outputLevel (editor), 0.5775f * 0.65f);
    EXPECT_FLOAT_EQ (Access::dirtLevel (editor), 0.51f * 0.7f);

    // Outside screenshot mode the timer keeps running and nothing is counted.
    EXPECT_TRUE (Access::timerRunning (editor));
    EXPECT_EQ (Access::screenshotTicks (editor), 0);
}

TEST_F (EditorFixture, InsideAPluginHostScreenshotModeNeverStopsTheHost)
{
    // The target path is set before the editor opens. After twelve ticks no file exists, the timer
    // still runs and no ticks are counted.
    const auto target = juce::File::createTempFile (".png");
    setenv ("DREGBOX_VST_SCREENSHOT", target.getFullPathName().toRawUTF8(), 1);

    auto& editor = openEditor();
    for (int i = 0; i < 12; ++i)
        Access::tick (editor);

    // Unsetting the variable here keeps it from reaching later tests in the same process.
    unsetenv ("DREGBOX_VST_SCREENSHOT");
    EXPECT_TRUE (Access::timerRunning (editor));
    EXPECT_EQ (Access::screenshotTicks (editor), 0);
    EXPECT_FALSE (target.exists());
}

TEST_F (EditorFixture, WordmarkIsScaledDownAndCentredInItsBox)
{
    auto& editor = openEditor();
    auto& logo = Access::logo (editor);

    EXPECT_EQ (logo.getImage().getWidth(), 1151);
    EXPECT_EQ (logo.getImage().getHeight(), 231);

    // The placement fits the 1151 × 231 image into the logo's bounds. A height of 64 gives a width
    // of 64 × 1151 / 231 ≈ 318.9, so about 319, centred at x = 195.
    const auto shown = logo.getImagePlacement().appliedTo (juce::Rectangle<float> (1151.0f, 231.0f),
                                                           logo.getLocalBounds().toFloat());
    EXPECT_NEAR (shown.getWidth(), 319.0f, 0.5f);
    EXPECT_NEAR (shown.getHeight(), 64.0f, 0.01f);
    EXPECT_NEAR (shown.getCentreX(), 195.0f, 0.01f);
}
