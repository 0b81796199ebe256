/*
 * Builds the action tables that each of the stress host's threads picks from at random. Each
 * action is a free function given the host and the calling thread's own Random. Each table is a
 * function-local static, built once on first call. Message-thread actions drive the processor's
 * host interface, and only they create, resize and destroy the editor. Saved states go from
 * saveState into host.savedStates, and loadState picks one of them back; checkLoadable reports
 * through reportFailure, which makes the run fail.
 */
#include "StressActions.h"

#include "processor/PluginProcessor.h"
#include "processor/UserPresets.h"

#include <iterator>
#include <vector>

namespace dregbox::stress
{
    namespace
    {
        // With n parameters, nextInt (n) gives an index from 0 to n - 1, so each parameter is
        // equally likely; the reference is to the processor's own parameter object.
        juce::AudioProcessorParameter& randomParameter (StressHost& host, juce::Random& random)
        {
            const auto& parameters = host.processor.getParameters();
            return *parameters[random.nextInt (parameters.size())];
        }

        // A saved state must load again whole, whichever thread saved it and whatever ran meanwhile.
        void checkLoadable (StressHost& host, const juce::MemoryBlock& state)
        {
            // Only a null result from readStateXml counts as a failure, and the run goes on after
            // reporting it.
            if (DregboxVSTAudioProcessor::readStateXml (state.getData(), (int) state.getSize()) == nullptr)
                reportFailure (host, "a saved state does not load");
        }

        // Brackets the change in a begin and end gesture, as a host does around a user's edit; the
        // new value is uniform in [0, 1).
        void automateThroughTheHost (StressHost& host, juce::Random& random)
        {
            auto& parameter = randomParameter (host, random);
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (random.nextFloat());
            parameter.endChangeGesture();
        }

        void switchFactoryPreset (StressHost& host, juce::Random& random)
        {
            // nextInt (size) gives 0 to size - 1, so adding one yields 1 to size: with five
            // factory presets, an index from 1 to 5.
            host.processor.applyPreset (
                1 + random.nextInt ((int) DregboxVSTAudioProcessor::getPresets().size()));
        }

        // Checks right away that the new state loads back, then keeps it for loadState.
        void saveState (StressHost& host, juce::Random&)
        {
            juce::MemoryBlock state;
            host.processor.getStateInformation (state);
            checkLoadable (host, state);

            // A few recent states, for loading back.
            if (host.savedStates.size() == 8)
                host.savedStates.erase (host.savedStates.begin());

            // Because the oldest is dropped when eight are held, the list never exceeds eight: the
            // ninth save erases the first and then appends.
            host.savedStates.push_back (std::move (state));
        }

        // Restores a kept state chosen uniformly; before the first save there is nothing to pick,
        // so it returns.
        void loadState (StressHost& host, juce::Random& random)
        {
            if (host.savedStates.empty())
                return;

            // The reference into savedStates is used at once, and only this thread adds or erases
            // entries.
            const auto& state = host.savedStates[(size_t) random.nextInt ((int) host.savedStates.size())];
            host.processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        // Keeps at most one editor: while one is open it returns. The host owns what
        // createEditorIfNeeded returns, and addToDesktop with no style flags gives it a top-level
        // window before it is shown.
        void openEditor (StressHost& host, juce::Random&)
        {
            if (host.editor != nullptr)
                return;

            host.editor.reset (host.processor.createEditorIfNeeded());
            host.editor->addToDesktop (0);
            host.editor->setVisible (true);
        }

        // The host's scale changes, as when the window moves to another screen.
        void resizeEditor (StressHost& host, juce::Random& random)
        {
            // nextInt (6) gives 0 to 5, so the scale is 0.75, 1.0, 1.25, 1.5, 1.75 or 2.0; with no
            // editor open it does nothing.
            if (host.editor != nullptr)
                host.editor->setScaleFactor (0.75f + 0.25f * (float) random.nextInt (6));
        }

        // Resetting the pointer deletes the editor; with none open it is a no-op, and a later
        // openEditor makes a fresh one.
        void closeEditor (StressHost& host, juce::Random&)
        {
            host.editor = nullptr;
        }

        // The editor's first child of the given type whose index, among those of its type, is picked at
        // random; null when the editor is closed.
        template <typename Control>
        Control* randomControl (StressHost& host, juce::Random& random)
        {
            if (host.editor == nullptr)
                return nullptr;

            std::vector<Control*> controls;

            // Only the editor's direct children are searched, not controls nested inside them.
            for (auto* child : host.editor->getChildren())
                if (auto* control = dynamic_cast<Control*> (child))
                    controls.push_back (control);

            // An editor with no child of this type yields null, so the callers test the pointer.
            return controls.empty() ? nullptr : controls[(size_t) random.nextInt ((int) controls.size())];
        }

        void turnAKnob (StressHost& host, juce::Random& random)
        {
            // Picks a value uniformly across the knob's range: with a range of 20 to 100 and
            // nextDouble 0.25, 20 + 0.25 × 80 gives 40.
            if (auto* knob = randomControl<juce::Slider> (host, random))
                knob->setValue (knob->getMinimum()
                                + random.nextDouble() * (knob->getMaximum() - knob->getMinimum()));
        }

        void pickAPresetInTheEditor (StressHost& host, juce::Random& random)
        {
            // nextInt (getNumItems()) picks an item index from 0 to the number of items minus one.
            if (auto* selector = randomControl<juce::ComboBox> (host, random))
                selector->setSelectedItemIndex (random.nextInt (selector->getNumItems()));
        }

        // Changes only the live factor and passes the current offline factor back unchanged, so
        // each action moves just one of the two settings.
        void changeOversampling (StressHost& host, juce::Random& random)
        {
            static constexpr int factors[] { 1, 2, 4, 8, 16 };
            host.processor.setOversampling (factors[random.nextInt ((int) std::size (factors))],
                                            host.processor.getOfflineOversampling());
        }

        void changeOfflineOversampling (StressHost& host, juce::Random& random)
        {
            // sameAsLive is one choice beside the fixed factors 4, 8 and 16.
            static constexpr int factors[] { DregboxVSTAudioProcessor::sameAsLive, 4, 8, 16 };
            host.processor.setOversampling (host.processor.getLiveOversampling(),
                                            factors[random.nextInt ((int) std::size (factors))]);
        }

        // Undoes only when there is a step to undo, so an empty history makes this a no-op.
        void undo (StressHost& host, juce::Random&)
        {
            if (host.processor.history.canUndo())
                host.processor.history.undo();
        }

        void redo (StressHost& host, juce::Random&)
        {
            // Redoes only after an undo has left a step to redo; otherwise nothing happens.
            if (host.processor.history.canRedo())
                host.processor.history.redo();
        }

        void compareAB (StressHost& host, juce::Random&)
        {
            host.processor.history.compareSlots();
        }

        // Saves the present sound as a user preset in a folder under the private HOME, then picks
        // one of the folder's presets as the editor's list does.
        void switchToAUserPreset (StressHost& host, juce::Random& random)
        {
            const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                    .getChildFile ("stress-presets");
            // nextInt (4) allows only "Stress 0" to "Stress 3", so saves only ever use these four
            // names.
            const auto name = "Stress " + juce::String (random.nextInt (4));
            UserPresets::save (folder, name, host.processor.history.snapshot().values);

            // Reads the folder back after saving and picks from what it lists; an empty list
            // leaves the preset as it was.
            const auto presets = UserPresets::list (folder);
            if (! presets.empty())
                host.processor.history.choosePreset (presets[(size_t) random.nextInt ((int) presets.size())]);
        }

        // As a host does around an offline bounce.
        void flipNonRealtime (StressHost& host, juce::Random&)
        {
            // Toggles the flag, so two calls in a row return it to where it started.
            host.processor.setNonRealtime (! host.processor.isNonRealtime());
        }

        // The VST3 wrapper applies automation from the audio thread, through the host-notifying path.
        void automateWithTheAudio (StressHost& host, juce::Random& random)
        {
            auto& parameter = randomParameter (host, random);
            const auto value = random.nextFloat();

            // Skips the call when the parameter already holds this value, so only real changes go
            // through the host path.
            if (parameter.getValue() != value)
                parameter.setValueNotifyingHost (value);
        }

        // Checks the state but does not keep it, since savedStates belongs to the message thread
        // alone.
        void autosave (StressHost& host, juce::Random&)
        {
            juce::MemoryBlock state;
            host.processor.getStateInformation (state);
            checkLoadable (host, state);
        }

        // Written by the message and the audio thread with no ordering, for the detector to report.
        int deliberatelyRacedCounter = 0;

        void raceDeliberately (StressHost&, juce::Random&)
        {
            ++deliberatelyRacedCounter;
        }

        // The test-only build with a deliberate race adds it to both the message and the audio thread.
        std::vector<Action> withTheDeliberateRaceIfBuilt (std::vector<Action> actions)
        {
            // The macro is tested as an ordinary value, so every build must define it as something
            // that converts to bool; when it is true, the race action is appended last.
            if (DREGBOX_DELIBERATE_RACE)
                actions.push_back ({ "race deliberately", raceDeliberately });

            return actions;
        }
    } // namespace

    const std::vector<Action>& messageThreadActions()
    {
        // Function-local statics are initialised once even when threads reach them together, and
        // the returned reference stays valid until the program ends.
        static const auto actions = withTheDeliberateRaceIfBuilt ({
            { "automate a parameter through the host path", automateThroughTheHost },
            { "switch to a factory preset", switchFactoryPreset },
            { "save the state", saveState },
            { "load a saved state", loadState },
            { "open the editor", openEditor },
            { "resize the editor", resizeEditor },
            { "close the editor", closeEditor },
            { "turn a knob in the editor", turnAKnob },
            { "pick a preset in the editor", pickAPresetInTheEditor },
            { "flip non-realtime", flipNonRealtime },
            { "change the oversampling factor", changeOversampling },
            { "change the offline oversampling factor", changeOfflineOversampling },
            { "undo", undo },
            { "redo", redo },
            { "switch between A and B", compareAB },
            { "switch to a user preset", switchToAUserPreset },
        });
        return actions;
    }

    const std::vector<Action>& audioThreadActions()
    {
        // This table holds the single automation action, plus the race action in a build that has
        // it.
        static const auto actions = withTheDeliberateRaceIfBuilt ({
            { "automate a parameter with the audio", automateWithTheAudio },
        });
        return actions;
    }

    const std::vector<Action>& autosaveThreadActions()
    {
        // This table never gets the race action.
        static const std::vector<Action> actions {
            { "save the state as an autosave", autosave },
        };
        return actions;
    }
} // namespace dregbox::stress
