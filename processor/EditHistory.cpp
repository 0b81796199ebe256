/*
 * Keeps the undo and redo steps as before and after snapshots of the parameter values and the
 * chosen preset's name. perform and choosePreset snapshot, run the change and call record, which
 * merges keyed runs into the last step. push caps the undo deque and clears redo. undo and redo
 * move a step between the two stacks and apply one side while passing the other as the values
 * changed from. The two A/B slots hold whole snapshots, and a compare step also flips the active
 * slot when undone or redone.
 */
#include "processor/EditHistory.h"

#include <algorithm>

namespace dregbox
{
    EditHistory::EditHistory (juce::AudioProcessorValueTreeState& parametersToUse)
        : parameters (parametersToUse)
    {
    }

    EditHistory::Snapshot EditHistory::snapshot() const
    {
        return { presets::currentValues (parameters), chosenPreset() };
    }

    const juce::String& EditHistory::chosenPreset() const
    {
        // exchange reads and clears the mark in one step, so a mark left by forgetChosenPreset on
        // another thread is used once; chosen is mutable so this const read can drop the name.
        if (chosenForgotten.exchange (false))
            chosen = {};

        return chosen;
    }

    void EditHistory::forgetChosenPreset() noexcept
    {
        chosenForgotten = true;
    }

    void EditHistory::setChosenPreset (const juce::String& name)
    {
        // Cleared first so that an earlier forget mark cannot wipe the name just set.
        chosenForgotten = false;
        chosen = name;
    }

    void EditHistory::renameChosenPreset (const juce::String& oldName, const juce::String& newName)
    {
        const auto rename = [&] (juce::String& name)
        {
            if (name == oldName)
                name = newName;
        };

        // Goes through chosenPreset() so that a pending forget is applied before the comparison.
        if (chosenPreset() == oldName)
            chosen = newName;

        for (auto& slot : slots)
            if (slot.has_value())
                rename (slot->chosenPreset);

        const auto renameInStep = [&] (Step& step)
        {
            rename (step.before.chosenPreset);
            rename (step.after.chosenPreset);
        };

        std::for_each (undoSteps.begin(), undoSteps.end(), renameInStep);
        std::for_each (redoSteps.begin(), redoSteps.end(), renameInStep);
    }

    void EditHistory::record (const juce::String& name, const Snapshot& before, const juce::String& runKey)
    {
        const auto after = snapshot();

        // Merges only while the run is still open (no push, undo or redo since) and the last step
        // has the same key: three key presses on one knob leave one step whose before is the value
        // from before the first press.
        if (runKey.isNotEmpty() && runOpen && ! undoSteps.empty() && undoSteps.back().runKey == runKey)
        {
            undoSteps.back().after = after;

            // A run that ends where it began changed nothing.
            if (undoSteps.back().before == after)
            {
                undoSteps.pop_back();
                runOpen = false;
            }

            return;
        }

        // Compares the values and the preset name, so choosing a preset that holds the present
        // values still records a step when the name differs.
        if (after == before)
            return;

        push ({ name, before, after, false, runKey });
        // Only a keyed step opens a run; push has just closed any earlier one.
        runOpen = runKey.isNotEmpty();
    }

    void EditHistory::perform (const juce::String& name, const std::function<void()>& change)
    {
        const auto before = snapshot();
        change();
        record (name, before);
    }

    void EditHistory::choosePreset (const presets::NamedPreset& preset)
    {
        perform ("Preset " + preset.name,
                 [&]
                 {
                     presets::applyValues (parameters, preset.values);
                     setChosenPreset (preset.name);
                 });
    }

    juce::String EditHistory::undoName() const
    {
        return undoSteps.empty() ? juce::String() : undoSteps.back().name;
    }

    juce::String EditHistory::redoName() const
    {
        return redoSteps.empty() ? juce::String() : redoSteps.back().name;
    }

    void EditHistory::undo()
    {
        if (undoSteps.empty())
            return;

        auto step = std::move (undoSteps.back());
        undoSteps.pop_back();
        restore (step, true);
        redoSteps.push_back (std::move (step));
    }

    void EditHistory::redo()
    {
        if (redoSteps.empty())
            return;

        auto step = std::move (redoSteps.back());
        redoSteps.pop_back();
        restore (step, false);
        undoSteps.push_back (std::move (step));
    }

    void EditHistory::compareSlots()
    {
        const auto before = snapshot();
        // active is 0 or 1, so this is the other slot.
        const auto other = 1 - active;
        // On the first switch the other slot is empty, so the target is the present snapshot and B
        // starts as a copy of A.
        const auto target = slots[other].value_or (before);

        slots[active] = before;
        active = other;
        // No values to change from, so every value of the target is applied.
        applySnapshot (target, std::nullopt);
        // Pushed even when both slots held the same settings, so each switch can be undone.
        push ({ "Compare A/B", before, snapshot(), true, {} });
    }

    void EditHistory::copyToOtherSlot()
    {
        slots[1 - active] = snapshot();
    }

    void EditHistory::push (Step step)
    {
        undoSteps.push_back (std::move (step));

        // Drops the oldest steps: the 101st push removes the first.
        while (undoSteps.size() > maxSteps)
            undoSteps.pop_front();

        // A new step makes the redo steps unreachable.
        redoSteps.clear();
        runOpen = false;
    }

    void EditHistory::restore (const Step& step, bool backwards)
    {
        const auto& target = backwards ? step.before : step.after;
        const auto& from = backwards ? step.after : step.before;

        // Saves the present settings into the slot being left before flipping, as compareSlots
        // did.
        if (step.switchesSlot)
        {
            slots[active] = snapshot();
            active = 1 - active;
        }

        // The values on the other side of the step are passed as the changedFrom argument.
        applySnapshot (target, from.values);
        // So that a later keyed edit starts a new step instead of merging into the restored one.
        runOpen = false;
    }

    void EditHistory::applySnapshot (const Snapshot& target,
                                     const std::optional<presets::Values>& changedFrom)
    {
        presets::applyValues (parameters, target.values, changedFrom);
        setChosenPreset (target.chosenPreset);
    }
} // namespace dregbox
