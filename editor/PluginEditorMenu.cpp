#include "editor/PluginEditor.h"

#include "processor/UserPresets.h"

namespace
{
    const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

    // Asks for a name in a small dialog and passes it on when the user confirms.
    void askForName (juce::Component& owner, const juce::String& title, const juce::String& initialName,
                     const juce::String& confirmText, std::function<void (const juce::String&)> onName)
    {
        auto* dialog = new juce::AlertWindow (title, "Name:", juce::MessageBoxIconType::NoIcon, &owner);
        dialog->addTextEditor ("name", initialName);
        dialog->addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        // The dialog is deleted after the callback, which may therefore still read it.
        dialog->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [dialog, onName = std::move (onName)] (int result)
                                     {
                                         if (result == 1)
                                             onName (dialog->getTextEditorContents ("name"));
                                     }),
                                 true);
    }

    void tellProblem (juce::Component& owner, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (
            juce::MessageBoxIconType::WarningIcon, title, message, "OK", &owner);
    }

    void askToConfirm (juce::Component& owner, const juce::String& title, const juce::String& question,
                       const juce::String& confirmText, std::function<void()> onConfirm)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                            title,
                                            question,
                                            confirmText,
                                            "Cancel",
                                            &owner,
                                            juce::ModalCallbackFunction::create (
                                                [onConfirm = std::move (onConfirm)] (int result)
                                                {
                                                    if (result != 0)
                                                        onConfirm();
                                                }));
    }
    // Asks for a preset name, explains a name that cannot be used, and asks before replacing
    // another preset of that name; then passes the name on. The unchanged name (a rename's old
    // one) is no change at all.
    void askForPresetName (juce::Component& owner, const juce::String& title, const juce::String& initialName,
                           const juce::String& unchangedName, const juce::String& failureTitle,
                           std::function<void (const juce::String&)> useName)
    {
        const juce::Component::SafePointer<juce::Component> safe (&owner);

        askForName (owner,
                    title,
                    initialName,
                    title.upToFirstOccurrenceOf (" ", false, false),
                    [safe, unchangedName, failureTitle, useName] (const juce::String& name)
                    {
                        if (safe == nullptr || (unchangedName.isNotEmpty() && name.trim() == unchangedName))
                            return;

                        if (const auto problem = UserPresets::nameProblem (name); problem.isNotEmpty())
                            return tellProblem (*safe, failureTitle, problem);

                        if (! UserPresets::exists (UserPresets::folder(), name))
                            return useName (name);

                        askToConfirm (*safe,
                                      "Replace preset",
                                      "A preset named \"" + name.trim() + "\" already exists. Replace it?",
                                      "Replace",
                                      [useName, name] { useName (name); });
                    });
    }
} // namespace

void DregboxVSTAudioProcessorEditor::addEditingItems (juce::PopupMenu& menu)
{
    auto& history = audioProcessor.history;
    const juce::Component::SafePointer<DregboxVSTAudioProcessorEditor> safe (this);

    // Menu commands run after the menu has gone, when the editor may have gone too.
    const auto command = [safe] (std::function<void (DregboxVSTAudioProcessorEditor&)> action)
    {
        return [safe, action]
        {
            if (safe != nullptr)
                action (*safe);
        };
    };

    menu.addItem (history.canUndo() ? "Undo " + history.undoName() : juce::String ("Undo"),
                  history.canUndo(),
                  false,
                  command ([] (auto& editor) { editor.audioProcessor.history.undo(); }));
    menu.addItem (history.canRedo() ? "Redo " + history.redoName() : juce::String ("Redo"),
                  history.canRedo(),
                  false,
                  command ([] (auto& editor) { editor.audioProcessor.history.redo(); }));
    menu.addSeparator();

    const auto aIsActive = history.activeSlot() == dregbox::EditHistory::Slot::a;
    const juce::String active = aIsActive ? "A" : "B";
    const juce::String other = aIsActive ? "B" : "A";
    menu.addSectionHeader ("Playing: " + active);
    menu.addItem ("Compare A/B",
                  command ([] (auto& editor) { editor.audioProcessor.history.compareSlots(); }));
    menu.addItem ("Copy " + active + " to " + other,
                  command ([] (auto& editor) { editor.audioProcessor.history.copyToOtherSlot(); }));
    menu.addSeparator();

    const auto hasUserPreset = shownUserPreset() != nullptr;
    menu.addItem ("Save preset" + ellipsis, command ([] (auto& editor) { editor.askToSavePreset(); }));
    menu.addItem ("Rename" + ellipsis,
                  hasUserPreset,
                  false,
                  command ([] (auto& editor) { editor.askToRenamePreset(); }));
    menu.addItem ("Delete" + ellipsis,
                  hasUserPreset,
                  false,
                  command ([] (auto& editor) { editor.askToDeletePreset(); }));
    menu.addItem ("Show preset folder",
                  []
                  {
                      const auto folder = UserPresets::folder();
                      if (folder.createDirectory())
                          folder.startAsProcess();
                  });
    menu.addSeparator();
}

void DregboxVSTAudioProcessorEditor::askToSavePreset()
{
    const auto* current = shownUserPreset();
    const juce::Component::SafePointer<DregboxVSTAudioProcessorEditor> safe (this);

    askForPresetName (*this,
                      "Save preset",
                      current != nullptr ? current->name : juce::String(),
                      {},
                      "The preset was not saved",
                      [safe] (const juce::String& name)
                      {
                          if (safe != nullptr)
                              safe->savePreset (name);
                      });
}

void DregboxVSTAudioProcessorEditor::askToRenamePreset()
{
    const auto* current = shownUserPreset();

    if (current == nullptr)
        return;

    const auto oldName = current->name;
    const juce::Component::SafePointer<DregboxVSTAudioProcessorEditor> safe (this);

    askForPresetName (*this,
                      "Rename preset",
                      oldName,
                      oldName,
                      "The preset was not renamed",
                      [safe, oldName] (const juce::String& newName)
                      {
                          if (safe != nullptr)
                              safe->renamePreset (oldName, newName);
                      });
}

void DregboxVSTAudioProcessorEditor::askToDeletePreset()
{
    const auto* current = shownUserPreset();

    if (current == nullptr)
        return;

    const auto name = current->name;
    const juce::Component::SafePointer<DregboxVSTAudioProcessorEditor> safe (this);

    askToConfirm (*this,
                  "Delete preset",
                  "Delete the preset \"" + name + "\"? This cannot be undone.",
                  "Delete",
                  [safe, name]
                  {
                      if (safe == nullptr)
                          return;

                      if (const auto result = UserPresets::remove (UserPresets::folder(), name);
                          result.failed())
                          tellProblem (*safe, "The preset was not deleted", result.getErrorMessage());

                      safe->refreshPresetList();
                  });
}

void DregboxVSTAudioProcessorEditor::savePreset (const juce::String& name)
{
    const auto values = dregbox::presets::currentValues (audioProcessor.parameters);

    if (const auto result = UserPresets::save (UserPresets::folder(), name, values); result.failed())
        return tellProblem (*this, "The preset was not saved", result.getErrorMessage());

    audioProcessor.history.setChosenPreset (name.trim());
    refreshPresetList();
}

void DregboxVSTAudioProcessorEditor::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    if (const auto result = UserPresets::rename (UserPresets::folder(), oldName, newName); result.failed())
        return tellProblem (*this, "The preset was not renamed", result.getErrorMessage());

    audioProcessor.history.renameChosenPreset (oldName, newName.trim());
    refreshPresetList();
}
