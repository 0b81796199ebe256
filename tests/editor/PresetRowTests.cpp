/*
 * Checks the text of the preset row's combo box as presets are chosen, knobs edited, states loaded
 * and the host changes parameters. Each path in a table applies its changes, then the test drains
 * asynchronous messages and runs one editor tick before reading the text. Further tests cover
 * reopening on a restored state, stepping with the arrows from an edited preset, user presets
 * listed after the factory ones, and long names. Saved states are built on separate processors and
 * loaded through setStateInformation.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include "processor/UserPresets.h"

using Access = DregboxEditorTestAccess;

namespace
{
    // Configures a throwaway processor and returns its saved state, so a state can be made without
    // touching the fixture's processor.
    juce::MemoryBlock stateOf (const std::function<void (DregboxVSTAudioProcessor&)>& configure)
    {
        DregboxVSTAudioProcessor source;
        configure (source);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    }

    void loadState (DregboxVSTAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // A host writing every value of a factory preset, as a host's own preset menu does.
    void hostAppliesPreset (DregboxVSTAudioProcessor& processor, int number)
    {
        // Preset numbers start at 1, so number 2 reads element 1; its values map to parameterIds
        // by index.
        const auto preset = dregbox::presets::factoryPresets()[(size_t) number - 1];
        for (size_t i = 0; i < preset.values.size(); ++i)
            processor.setParameterValue (dregbox::presets::parameterIds[i], preset.values[i]);
    }

    // A description, the change to apply, and the row text expected afterwards.
    struct PathCase
    {
        const char* what;
        std::function<void (DregboxVSTAudioProcessor&, juce::ComboBox&)> change;
        const char* expectedRow;
    };

    class PresetRowPath : public EditorFixture, public ::testing::WithParamInterface<PathCase>
    {
    };

    void choose (juce::ComboBox& box, int id)
    {
        // With async notification, the selection reaches listeners only once the queue is drained,
        // which the next line does at once.
        box.setSelectedId (id, juce::sendNotificationAsync);
        deliverPendingMessages();
    }

    // A trailing " *" marks a preset edited after it was chosen, and "Custom settings" appears
    // when the values match no preset. Setting drive to 26 and back to 25 clears the mark, so the
    // mark follows the current values rather than whether an edit happened.
    const PathCase paths[] = {
        { "nothing", [] (auto&, auto&) {}, "01 - Default" },
        { "preset chosen", [] (auto&, auto& box) { choose (box, 3); }, "03 - Gare du Nord" },
        { "knob edited after a preset",
          [] (auto& p, auto& box)
          {
              choose (box, 3);
              p.setParameterValue ("drive", 26.0f);
          },
          "03 - Gare du Nord *" },
        { "edited back",
          [] (auto& p, auto& box)
          {
              choose (box, 3);
              p.setParameterValue ("drive", 26.0f);
              p.setParameterValue ("drive", 25.0f);
          },
          "03 - Gare du Nord" },
        { "state matching preset 03 loaded after another preset",
          [] (auto& p, auto& box)
          {
              choose (box, 8);
              loadState (p, stateOf ([] (auto& s) { s.applyPreset (3); }));
          },
          "03 - Gare du Nord" },
        { "state matching no preset loaded after a preset",
          [] (auto& p, auto& box)
          {
              choose (box, 8);
              loadState (p, stateOf ([] (auto& s) { s.setParameterValue ("mix", 42.0f); }));
          },
          "Custom settings" },
        { "host parameter change",
          [] (auto& p, auto&) { p.setParameterValue ("wobble", 12.0f); },
          "Custom settings" },
        { "host automation after a preset",
          [] (auto& p, auto& box)
          {
              choose (box, 5);
              p.setParameterValue ("wobble", 12.0f);
          },
          "05 - Ixelles *" },
        { "host preset", [] (auto& p, auto&) { hostAppliesPreset (p, 2); }, "02 - Gare du Midi" },
    };
} // namespace

TEST_P (PresetRowPath, ShowsWhatIsPlaying)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);

    GetParam().change (*processor, box);
    deliverPendingMessages();
    // One timer tick after the messages, standing in for the editor's own timer.
    Access::tick (editor);

    EXPECT_EQ (box.getText(), GetParam().expectedRow);
}

INSTANTIATE_TEST_SUITE_P (Paths, PresetRowPath, ::testing::ValuesIn (paths),
                          [] (const auto& testInfo) { return "Path" + std::to_string (testInfo.index); });

TEST_F (EditorFixture, AfterARestartTheRowIsDerivedFromTheRestoredValues)
{
    // Each state comes from its own processor; preset 3 with noise changed afterwards is expected
    // to read as Custom settings.
    const std::pair<juce::MemoryBlock, const char*> restarts[] = {
        { stateOf ([] (auto& s) { s.applyPreset (3); }), "03 - Gare du Nord" },
        { stateOf ([] (auto& s) { s.applyPreset (23); }), "23 - Woluwe-Saint-Pierre" },
        { stateOf (
              [] (auto& s)
              {
                  s.applyPreset (3);
                  s.setParameterValue ("noise", 1.0f);
              }),
          "Custom settings" },
    };

    for (const auto& [state, expected] : restarts)
    {
        // The old editor is destroyed before the processor it refers to is replaced. The new
        // editor must then show the right row on opening, with no tick.
        openedEditor.reset();
        processor = std::make_unique<DregboxVSTAudioProcessor>();
        loadState (*processor, state);

        auto& editor = openEditor();
        EXPECT_EQ (Access::presetBox (editor).getText(), expected);
    }
}

// After preset 3 is chosen and drive set to 30, the row shows the edit mark. Choosing 3 again
// restores drive to 25. After another edit, the next arrow goes to preset 4, so stepping starts
// from the preset the edit came from.
TEST_F (EditorFixture, AModifiedPresetStepsFromThePresetItCameFromAndIsChosenAgainFromTheList)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);
    choose (box, 3);
    setParameter ("drive", 30.0f);
    Access::tick (editor);
    ASSERT_EQ (box.getText(), "03 - Gare du Nord *");

    // Choosing the shown preset from the list restores it.
    choose (box, 3);
    // Preset 3's drive is 25, as the "edited back" path also relies on.
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 25.0f);

    setParameter ("drive", 30.0f);
    Access::tick (editor);
    // onClick is called directly, and its effect may post messages, so they are drained before the
    // tick.
    Access::nextButton (editor).onClick();
    deliverPendingMessages();
    Access::tick (editor);
    EXPECT_EQ (box.getText(), "04 - Saint-Gilles");
}

// Zinc and Alu are saved in that order, then listed after the 23 factory presets, giving 25 items.
// Alu comes before Zinc even though it was saved later. The row shows Alu, the last one saved.
TEST_F (EditorFixture, UserPresetsFollowTheFactoryOnesAndTheArrowsStepThroughBoth)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);

    setParameter ("drive", 33.0f);
    Access::savePreset (editor, "Zinc");
    setParameter ("drive", 34.0f);
    Access::savePreset (editor, "Alu");
    Access::tick (editor);

    EXPECT_EQ (box.getNumItems(), 25);
    EXPECT_EQ (box.getItemText (23), "Alu");
    EXPECT_EQ (box.getItemText (24), "Zinc");
    EXPECT_EQ (box.getText(), "Alu");

    Access::nextButton (editor).onClick();
    deliverPendingMessages();
    Access::tick (editor);
    EXPECT_EQ (box.getText(), "Zinc");
    // Zinc was saved with drive at 33, so stepping onto it restores that value.
    EXPECT_FLOAT_EQ (parameterValue ("drive"), 33.0f);

    Access::nextButton (editor).onClick();
    deliverPendingMessages();
    Access::tick (editor);
    // Next from the last user preset wraps round to the first factory preset.
    EXPECT_EQ (box.getText(), "01 - Default");

    // A user preset renamed while chosen keeps its place in the row; the menu offers Rename and Delete for
    // it.
    Access::prevButton (editor).onClick();
    // Previous from 01 wraps back to Zinc, the last item, which is then renamed while it is
    // chosen.
    deliverPendingMessages();
    Access::renamePreset (editor, "Zinc", "Tin");
    Access::tick (editor);
    EXPECT_EQ (box.getText(), "Tin");

    const auto items = Access::menuItems (editor);
    // Returns whether the first item whose text starts with the prefix is enabled; a missing item
    // counts as disabled.
    const auto enabled = [&items] (const juce::String& prefix)
    {
        for (const auto& [text, isEnabled] : items)
            if (text.startsWith (prefix))
                return isEnabled;
        return false;
    };
    EXPECT_TRUE (enabled ("Rename"));
    EXPECT_TRUE (enabled ("Delete"));

    // A bad file in the folder is listed nowhere.
    UserPresets::folder().getChildFile ("Broken.xml").replaceWithText ("<PARAMETERS>");
    // The file holds only an unclosed tag, and after the refresh the count must still be 25.
    Access::refreshPresetList (editor);
    EXPECT_EQ (box.getNumItems(), 25);
}

TEST_F (EditorFixture, LongPresetNamesShrinkInsteadOfBeingCutOff)
{
    auto& editor = openEditor();
    auto& box = Access::presetBox (editor);
    // The combo box's first child is taken to be its text label, and its snapshot is what gets
    // compared.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    const auto draw = [&] (const juce::String& text)
    {
        box.setText (text, juce::dontSendNotification);
        return label->createComponentSnapshot (label->getLocalBounds());
    };

    // The end of a long name still reaches the right-hand part of the box, where an ellipsis
    // would otherwise be; the drawn rows differ between two names that differ only at the end.
    const auto longName = juce::String::repeatedString ("W", 30);
    // The two names are 31 characters long and differ only in the last one. Any differing pixel
    // shows that this final character is drawn.
    EXPECT_GT (countDifferingPixels (draw (longName + "A"), draw (longName + "B")), 0);
}
