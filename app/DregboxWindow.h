#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "app/StateFiles.h"

// The framework's standalone window with the same Options menu, whose state commands are the app's
// own: saving proposes a file name and replaces the file whole, and loading a file the effect does
// not accept says so instead of ignoring it. A loaded state is one undo step.
class DregboxWindow : public juce::StandaloneFilterWindow
{
public:
    using StandaloneFilterWindow::StandaloneFilterWindow;

    // Keys that reach the window (the Options button holds the focus at first) go to the editor
    // too, so that its shortcuts work before anything in it has been clicked.
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (auto* plugin = getAudioProcessor())
            if (auto* editor = plugin->getActiveEditor(); editor != nullptr && editor->keyPressed (key))
                return true;

        return StandaloneFilterWindow::keyPressed (key);
    }

private:
    enum MenuItem
    {
        audioSettings = 1,
        saveState,
        loadState,
        resetState
    };

    // The Options button's click: the framework's menu, with our handlers.
    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu menu;
        menu.addItem (audioSettings, TRANS ("Audio/MIDI Settings..."));
        menu.addSeparator();
        menu.addItem (saveState, TRANS ("Save current state..."));
        menu.addItem (loadState, TRANS ("Load a saved state..."));
        menu.addSeparator();
        menu.addItem (resetState, TRANS ("Reset to default state"));

        menu.showMenuAsync (juce::PopupMenu::Options(),
                            [safe = juce::Component::SafePointer<DregboxWindow> (this)] (int result)
                            {
                                if (safe != nullptr)
                                    safe->handleMenuItem (result);
                            });
    }

    void handleMenuItem (int result)
    {
        switch (result)
        {
            case audioSettings:
                pluginHolder->showAudioSettingsDialog();
                break;
            case saveState:
                askToSaveState();
                break;
            case loadState:
                askToLoadState();
                break;
            case resetState:
                resetToDefaultState();
                break;
            default:
                break;
        }
    }

    using StateCommand = juce::Result (*) (DregboxVSTAudioProcessor&, const juce::File&);

    void askToSaveState()
    {
        chooseFileFor (TRANS ("Save current state"),
                       StateFiles::proposedFile (pluginHolder->getLastFile()),
                       juce::FileBrowserComponent::saveMode
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       StateFiles::save,
                       TRANS ("Error whilst saving"));
    }

    void askToLoadState()
    {
        chooseFileFor (TRANS ("Load a saved state"),
                       pluginHolder->getLastFile(),
                       juce::FileBrowserComponent::openMode,
                       StateFiles::load,
                       TRANS ("Error whilst loading"));
    }

    // Asks for a file (any file is shown), remembers it for next time, runs the command on it and
    // shows why, if it failed.
    void chooseFileFor (const juce::String& title, const juce::File& initialFile, int mode,
                        StateCommand command, const juce::String& failureTitle)
    {
        chooser = std::make_unique<juce::FileChooser> (title, initialFile, "*");

        chooser->launchAsync (
            mode | juce::FileBrowserComponent::canSelectFiles,
            [this, command, failureTitle] (const juce::FileChooser& fc)
            {
                const auto file = fc.getResult();
                auto* effectProcessor = dynamic_cast<DregboxVSTAudioProcessor*> (getAudioProcessor());

                if (file == juce::File() || effectProcessor == nullptr)
                    return;

                if (auto* settings = pluginHolder->settings.get())
                    settings->setValue ("lastStateFile", file.getFullPathName());

                if (const auto result = command (*effectProcessor, file); result.failed())
                    juce::AlertWindow::showMessageBoxAsync (
                        juce::MessageBoxIconType::WarningIcon, failureTitle, result.getErrorMessage());
            });
    }

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxWindow)
};
