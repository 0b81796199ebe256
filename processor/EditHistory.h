#pragma once

#include "processor/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace dregbox
{
    // The record of what the user did in this instance: the preset last chosen, the undo and redo
    // steps, and the A and B settings slots. Only the user's own gestures are recorded, never what a
    // host changes; nothing here is saved with the state. Message thread only.
    class EditHistory
    {
    public:
        static constexpr size_t maxSteps = 100;

        // What one step restores: the eleven values and the preset the row names them after.
        struct Snapshot
        {
            presets::Values values {};
            juce::String chosenPreset;

            bool operator== (const Snapshot& other) const noexcept
            {
                return values == other.values && chosenPreset == other.chosenPreset;
            }
        };

        enum class Slot
        {
            a,
            b
        };

        explicit EditHistory (juce::AudioProcessorValueTreeState&);

        Snapshot snapshot() const;

        // The name of the preset the user chose last, or empty once a state has been loaded.
        const juce::String& chosenPreset() const;

        // For a loaded state. A host may load one on a thread of its own, so this only leaves a
        // mark; the name is dropped on the message thread, when it is next asked for.
        void forgetChosenPreset() noexcept;

        // Names the row after a preset that holds the present values (one just saved), without a step.
        void setChosenPreset (const juce::String& name);
        void renameChosenPreset (const juce::String& oldName, const juce::String& newName);

        // Records the change from `before` to the present values as one step named after the
        // gesture; a change of nothing is not recorded. Steps that follow each other with the same
        // non-empty run key (key presses on one knob) merge into one.
        void record (const juce::String& name, const Snapshot& before, const juce::String& runKey = {});

        // Runs the change and records what it did as one step.
        void perform (const juce::String& name, const std::function<void()>& change);

        // Applies the preset's values and names the row after it, as one step.
        void choosePreset (const presets::NamedPreset&);

        bool canUndo() const noexcept { return ! undoSteps.empty(); }
        bool canRedo() const noexcept { return ! redoSteps.empty(); }
        juce::String undoName() const;
        juce::String redoName() const;

        // Each puts back the parameters the step changed, and leaves any other as it is now.
        void undo();
        void redo();

        Slot activeSlot() const noexcept { return active == 0 ? Slot::a : Slot::b; }

        // Keeps the present settings in the active slot and switches to the other, as one step. The
        // first switch to B starts it as a copy of A.
        void compareSlots();

        // Overwrites the other slot with the present settings.
        void copyToOtherSlot();

    private:
        struct Step
        {
            juce::String name;
            Snapshot before, after;
            bool switchesSlot = false;
            juce::String runKey;
        };

        void push (Step);
        void restore (const Step&, bool backwards);
        void applySnapshot (const Snapshot& target, const std::optional<presets::Values>& changedFrom);

        juce::AudioProcessorValueTreeState& parameters;

        mutable juce::String chosen;
        mutable std::atomic<bool> chosenForgotten { false };

        std::deque<Step> undoSteps;
        std::vector<Step> redoSteps;
        bool runOpen = false;

        std::array<std::optional<Snapshot>, 2> slots;
        size_t active = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
    };
} // namespace dregbox
