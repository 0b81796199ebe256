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

    static float& outputLevel (Editor& e) { return e.displayedOutputLevel; }
    static float& dirtLevel (Editor& e) { return e.displayedDirtLevel; }
    static int screenshotTicks (Editor& e) { return e.screenshotTickCount; }
    static void tick (Editor& e) { e.timerCallback(); }
    static bool timerRunning (Editor& e) { return e.isTimerRunning(); }

    // Paints the editor's own drawing without the cached background, step by step.
    static void paintUncached (Editor& e, juce::Graphics& g)
    {
        e.paintBackground (g);
        e.paintMeterLampAndVersion (g);
    }

    // The children by name, in the order the layout places them.
    static std::vector<std::pair<juce::String, juce::Component*>> children (Editor& e)
    {
        return { { "logoComponent", &e.logoComponent },
                 { "bassSlider", &e.bassSlider },
                 { "midSlider", &e.midSlider },
                 { "trebleSlider", &e.trebleSlider },
                 { "bassLabel", &e.bassLabel },
                 { "midLabel", &e.midLabel },
                 { "trebleLabel", &e.trebleLabel },
                 { "crushSlider", &e.crushSlider },
                 { "noiseSlider", &e.noiseSlider },
                 { "wobbleSlider", &e.wobbleSlider },
                 { "crushLabel", &e.crushLabel },
                 { "noiseLabel", &e.noiseLabel },
                 { "wobbleLabel", &e.wobbleLabel },
                 { "driveSlider", &e.driveSlider },
                 { "saturationSlider", &e.saturationSlider },
                 { "driveLabel", &e.driveLabel },
                 { "saturationLabel", &e.saturationLabel },
                 { "highGainButton", &e.highGainButton },
                 { "outputSlider", &e.outputSlider },
                 { "mixSlider", &e.mixSlider },
                 { "outputLabel", &e.outputLabel },
                 { "mixLabel", &e.mixLabel },
                 { "prevPresetButton", &e.prevPresetButton },
                 { "presetBox", &e.presetBox },
                 { "nextPresetButton", &e.nextPresetButton } };
    }

    static juce::Component* child (Editor& e, const juce::String& name)
    {
        for (auto& [childName, component] : children (e))
            if (childName == name)
                return component;
        return nullptr;
    }

    static juce::Slider* knob (Editor& e, const juce::String& parameterId)
    {
        return dynamic_cast<juce::Slider*> (child (e, parameterId + "Slider"));
    }
};
