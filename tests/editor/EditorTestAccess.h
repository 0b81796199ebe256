/*
 * Gives tests direct reach into the editor's private members: its child components, the displayed
 * level fields, the timer callback, the preset and menu operations, and the two painting steps.
 * Most methods forward one member or call, and level accessors return references so tests can
 * write through them. children lists each control by name in layout order, finding knobs and
 * captions by their position in dregbox::knobTable. child and knob search that list by name.
 */
#pragma once

#include "editor/PluginEditor.h"

// Reaches the editor's private children, levels and drawing steps for tests.
struct DregboxEditorTestAccess
{
    using Editor = DregboxVSTAudioProcessorEditor;

    static juce::ComboBox& presetBox (Editor& e) { return e.presetBox; }
    static juce::TextButton& prevButton (Editor& e) { return e.prevPresetButton; }
    static juce::TextButton& nextButton (Editor& e) { return e.nextPresetButton; }
    static juce::ToggleButton& highGainButton (Editor& e) { return e.highGainButton; }
    static juce::ImageComponent& logo (Editor& e) { return e.logoComponent; }
    static const juce::Image& grainTexture (Editor& e) { return e.grainTexture; }
    static DregboxLookAndFeel& lookAndFeel (Editor& e) { return e.customLookAndFeel; }

    // Returns a reference, so assigning to it sets what the next paint draws without going through
    // a tick.
    static float& outputLevel (Editor& e) { return e.displayedOutputLevel; }
    static float& dirtLevel (Editor& e) { return e.displayedDirtLevel; }
    static int screenshotTicks (Editor& e) { return e.screenshotDriver.getTickCount(); }
    // Runs one timer callback synchronously, so a test can advance the display without waiting on
    // the message loop.
    static void tick (Editor& e) { e.timerCallback(); }
    static bool timerRunning (Editor& e) { return e.isTimerRunning(); }

    // One tick's level step, returning the area it leaves to repaint instead of asking for it.
    static juce::RectangleList<int> advanceDisplays (Editor& e) { return e.advanceDisplays(); }

    static juce::PopupMenu sizeMenu (Editor& e) { return e.createSizeMenu(); }

    // The panel menu's item texts, in order, with whether each is enabled.
    static std::vector<std::pair<juce::String, bool>> menuItems (Editor& e)
    {
        std::vector<std::pair<juce::String, bool>> items;
        const auto menu = e.createSizeMenu();
        // Walks only the top-level items, skipping separators and section headers; entries inside
        // submenus are not listed.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator && ! it.getItem().isSectionHeader)
                items.emplace_back (it.getItem().text, it.getItem().isEnabled);
        return items;
    }

    // Runs the panel menu's item with this text.
    static bool runMenuItem (Editor& e, const juce::String& text)
    {
        // Builds a fresh menu on each call and runs the first top-level item whose text matches
        // and that has an action. Returns false when no such item exists.
        const auto menu = e.createSizeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text && it.getItem().action != nullptr)
            {
                it.getItem().action();
                return true;
            }
        return false;
    }

    static void refreshPresetList (Editor& e) { e.refreshPresetList(); }
    static void savePreset (Editor& e, const juce::String& name) { e.savePreset (name); }
    static void renamePreset (Editor& e, const juce::String& from, const juce::String& to)
    {
        e.renamePreset (from, to);
    }
    static void chooseSize (Editor& e, int percent) { e.chooseSize (percent); }

    // Paints the editor's own drawing without the cached background, step by step.
    static void paintUncached (Editor& e, juce::Graphics& g)
    {
        // The background is painted first, then the meter, lamp and version on top of it.
        e.paintBackground (g);
        e.paintMeterLampAndVersion (g);
    }

    // The children by name, in the order the layout places them.
    static std::vector<std::pair<juce::String, juce::Component*>> children (Editor& e)
    {
        // Knobs and captions are indexed in knobTable order. If an id is missing, index returns
        // the table size, and at() then throws std::out_of_range.
        const auto knob = [&e] (const char* id) { return &e.knobs.at (index (id)); };
        const auto caption = [&e] (const char* id) { return &e.captions.at (index (id)); };

        return { { "logoComponent", &e.logoComponent },
                 { "bassSlider", knob ("bass") },
                 { "midSlider", knob ("mid") },
                 { "trebleSlider", knob ("treble") },
                 { "bassLabel", caption ("bass") },
                 { "midLabel", caption ("mid") },
                 { "trebleLabel", caption ("treble") },
                 { "crushSlider", knob ("crush") },
                 { "noiseSlider", knob ("noise") },
                 { "wobbleSlider", knob ("wobble") },
                 { "crushLabel", caption ("crush") },
                 { "noiseLabel", caption ("noise") },
                 { "wobbleLabel", caption ("wobble") },
                 { "driveSlider", knob ("drive") },
                 { "saturationSlider", knob ("saturation") },
                 { "driveLabel", caption ("drive") },
                 { "saturationLabel", caption ("saturation") },
                 { "highGainButton", &e.highGainButton },
                 { "outputSlider", knob ("output") },
                 { "mixSlider", knob ("mix") },
                 { "outputLabel", caption ("output") },
                 { "mixLabel", caption ("mix") },
                 { "prevPresetButton", &e.prevPresetButton },
                 { "presetBox", &e.presetBox },
                 { "nextPresetButton", &e.nextPresetButton } };
    }

    // Builds the whole children list on each call and returns the first entry with this name, or
    // null for an unknown name.
    static juce::Component* child (Editor& e, const juce::String& name)
    {
        for (auto& [childName, component] : children (e))
            if (childName == name)
                return component;
        return nullptr;
    }

    static juce::Slider* knob (Editor& e, const juce::String& parameterId)
    {
        // Appends "Slider" to the id, so "drive" finds "driveSlider". Returns null when no child
        // has that name or the child is not a Slider.
        return dynamic_cast<juce::Slider*> (child (e, parameterId + "Slider"));
    }

private:
    // Compares each table entry's parameterId as a juce::String. Returns the table size when
    // nothing matches, which makes the at() calls above throw rather than read out of range.
    static size_t index (const char* parameterId)
    {
        for (size_t i = 0; i < dregbox::knobTable.size(); ++i)
            if (juce::String (dregbox::knobTable[i].parameterId) == parameterId)
                return i;
        return dregbox::knobTable.size();
    }
};
