#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace dregbox::test;

namespace
{
    class EditHistoryTest : public ::testing::Test
    {
    protected:
        // One user gesture: the change and its record, as the editor makes them.
        void gesture (const char* name, const char* id, float value, const juce::String& runKey = {})
        {
            const auto before = history().snapshot();
            setValue (processor, id, value);
            history().record (name, before, runKey);
        }

        dregbox::EditHistory& history() { return processor.history; }
        float value (const char* id) { return valueOf (processor, id); }

        const dregbox::presets::NamedPreset& factory (int number) { return factoryList[(size_t) number - 1]; }

        DregboxVSTAudioProcessor processor;
        const std::vector<dregbox::presets::NamedPreset> factoryList = dregbox::presets::factoryPresets();
    };
} // namespace

TEST_F (EditHistoryTest, UndoAndRedoWalkAScriptedSequenceWithNamedSteps)
{
    gesture ("Drive", "drive", 20.0f);
    history().choosePreset (factory (3));
    gesture ("Dry/Wet", "mix", 50.0f);

    EXPECT_EQ (history().undoName(), "Dry/Wet");
    EXPECT_EQ (history().chosenPreset(), "03 - Gare du Nord");

    history().undo();
    EXPECT_FLOAT_EQ (value ("mix"), 100.0f);
    EXPECT_EQ (history().undoName(), "Preset 03 - Gare du Nord");
    EXPECT_EQ (history().redoName(), "Dry/Wet");

    history().undo();
    EXPECT_FLOAT_EQ (value ("drive"), 20.0f);
    EXPECT_FLOAT_EQ (value ("highGain"), 0.0f);
    EXPECT_FLOAT_EQ (value ("crush"), 0.0f);
    EXPECT_EQ (history().chosenPreset(), "");

    history().undo();
    EXPECT_FLOAT_EQ (value ("drive"), 8.0f);
    EXPECT_FALSE (history().canUndo());

    history().redo();
    history().redo();
    EXPECT_EQ (allValues (processor), factory (3).values);
    EXPECT_EQ (history().chosenPreset(), "03 - Gare du Nord");
    EXPECT_EQ (history().redoName(), "Dry/Wet");

    // A new step after an undo drops what could have been redone.
    gesture ("Bass", "bass", -6.0f);
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().undoName(), "Bass");
}

TEST_F (EditHistoryTest, HostChangesAreNotRecordedAndSurviveAnUndo)
{
    gesture ("Drive", "drive", 20.0f);
    setValue (processor, "mix", 30.0f); // the host, automating

    EXPECT_EQ (history().undoName(), "Drive");
    history().undo();

    EXPECT_FLOAT_EQ (value ("drive"), 8.0f);
    EXPECT_FLOAT_EQ (value ("mix"), 30.0f);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditHistoryTest, ARunOfKeyStepsOnOneKnobIsOneStepAndNothingIsNoStep)
{
    for (const auto drive : { 8.1f, 8.2f, 8.3f })
        gesture ("Drive", "drive", drive, "drive");

    gesture ("Dry/Wet", "mix", 99.9f, "mix");
    gesture ("Dry/Wet", "mix", 99.8f, "mix");

    // A gesture that ends where it began is not a step.
    gesture ("Bass", "bass", 4.0f);

    history().undo();
    EXPECT_FLOAT_EQ (value ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (value ("drive"), 8.3f);

    history().undo();
    EXPECT_FLOAT_EQ (value ("drive"), 8.0f);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditHistoryTest, KeepsTheLastHundredSteps)
{
    for (int i = 1; i <= 150; ++i)
        gesture ("Drive", "drive", (float) i * 0.2f);

    int undone = 0;
    while (history().canUndo())
    {
        history().undo();
        ++undone;
    }

    EXPECT_EQ (undone, 100);
    EXPECT_FLOAT_EQ (value ("drive"), 10.0f); // the value after step 50
}

TEST_F (EditHistoryTest, ABSwitchesKeepEachSlotAndCopyBetweenThem)
{
    history().choosePreset (factory (5));
    EXPECT_EQ (history().activeSlot(), dregbox::EditHistory::Slot::a);

    // B starts as a copy of A.
    history().compareSlots();
    EXPECT_EQ (history().activeSlot(), dregbox::EditHistory::Slot::b);
    EXPECT_EQ (allValues (processor), factory (5).values);
    EXPECT_EQ (history().undoName(), "Compare A/B");

    history().choosePreset (factory (2));
    gesture ("Drive", "drive", 30.0f);

    history().compareSlots();
    EXPECT_EQ (allValues (processor), factory (5).values);
    EXPECT_EQ (history().chosenPreset(), "05 - Ixelles");

    history().compareSlots();
    EXPECT_FLOAT_EQ (value ("drive"), 30.0f);
    EXPECT_FLOAT_EQ (value ("crush"), 55.0f);
    EXPECT_EQ (history().chosenPreset(), "02 - Gare du Midi");

    // Undoing a switch goes back to the other slot, as it was.
    history().undo();
    EXPECT_EQ (history().activeSlot(), dregbox::EditHistory::Slot::a);
    EXPECT_EQ (allValues (processor), factory (5).values);
    history().redo();
    EXPECT_EQ (history().activeSlot(), dregbox::EditHistory::Slot::b);
    EXPECT_FLOAT_EQ (value ("drive"), 30.0f);

    // Copy B to A: both slots now hold B's sound.
    history().copyToOtherSlot();
    history().compareSlots();
    EXPECT_EQ (history().activeSlot(), dregbox::EditHistory::Slot::a);
    EXPECT_FLOAT_EQ (value ("drive"), 30.0f);
    EXPECT_FLOAT_EQ (value ("crush"), 55.0f);
}

TEST_F (EditHistoryTest, TheStateHoldsOnlyTheSoundThatPlays)
{
    history().choosePreset (factory (2));
    history().compareSlots();
    history().choosePreset (factory (7));

    juce::MemoryBlock withHistory;
    processor.getStateInformation (withHistory);

    DregboxVSTAudioProcessor fresh;
    fresh.applyPreset (7);
    juce::MemoryBlock plain;
    fresh.getStateInformation (plain);

    EXPECT_EQ (withHistory, plain);

    // A loaded state is not a preset the user chose.
    fresh.history.choosePreset (factory (7));
    fresh.setStateInformation (withHistory.getData(), (int) withHistory.getSize());
    EXPECT_EQ (fresh.history.chosenPreset(), "");
}
