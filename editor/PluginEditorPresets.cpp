#include "editor/PluginEditor.h"

#include "processor/UserPresets.h"

namespace presets = dregbox::presets;

void DregboxVSTAudioProcessorEditor::refreshPresetList()
{
    presetList = presets::allPresets (UserPresets::folder());

    presetBox.clear (juce::dontSendNotification);

    for (size_t i = 0; i < presetList.size(); ++i)
    {
        if (! presetList[i].isFactory && (i == 0 || presetList[i - 1].isFactory))
            presetBox.addSectionHeading ("User presets");

        presetBox.addItem (presetList[i].name, (int) i + 1);
    }

    rowValues.reset();
    showPresetRow();
}

void DregboxVSTAudioProcessorEditor::showPresetRow()
{
    const auto values = presets::currentValues (audioProcessor.parameters);
    const auto& chosen = audioProcessor.history.chosenPreset();

    // The parameters change from many places (knobs, the host, loaded states, undo); the row
    // follows them here, on the timer, and costs nothing while they stand still.
    if (rowValues == values && rowChosen == chosen)
        return;

    rowValues = values;
    rowChosen = chosen;
    row = presets::describe (values, presetList, chosen);

    if (row.index >= 0 && ! row.modified)
        presetBox.setSelectedId (row.index + 1, juce::dontSendNotification);
    else
        presetBox.setText (row.text, juce::dontSendNotification);
}

void DregboxVSTAudioProcessorEditor::choosePresetFromBox()
{
    const auto id = presetBox.getSelectedId();

    if (id <= 0 || id > (int) presetList.size())
        return;

    audioProcessor.history.choosePreset (presetList[(size_t) id - 1]);
    showPresetRow();
}

void DregboxVSTAudioProcessorEditor::stepPreset (int delta)
{
    // A modified preset steps from the preset it came from; the neutral text from the list's ends.
    const auto selected = presetBox.getSelectedId();
    const auto id = selected > 0 ? selected : (row.modified ? row.index + 1 : 0);
    const auto count = presetBox.getNumItems();
    const auto newId = delta < 0 ? (id < 2 ? count : id - 1) : (id < count ? id + 1 : 1);
    presetBox.setSelectedId (newId, juce::sendNotificationAsync);
}

const presets::NamedPreset* DregboxVSTAudioProcessorEditor::shownUserPreset() const
{
    if (row.index < 0 || (size_t) row.index >= presetList.size() || presetList[(size_t) row.index].isFactory)
        return nullptr;

    return &presetList[(size_t) row.index];
}

void DregboxVSTAudioProcessorEditor::recordKnobGesture (const Knob& knob, const dregbox::KnobSpec& spec)
{
    const auto name = audioProcessor.parameters.getParameter (spec.parameterId)->name;

    // Key steps and wheel turns on one knob, one after another, make one step.
    audioProcessor.history.record (
        name, gestureStart, knob.isStepping() ? juce::String (spec.parameterId) : juce::String());
}
