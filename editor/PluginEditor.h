#pragma once

#include "editor/DregboxLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DregboxVSTAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit DregboxVSTAudioProcessorEditor (DregboxVSTAudioProcessor&);
    ~DregboxVSTAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Lets the tests reach the children, the levels and the drawing steps.
    friend struct DregboxEditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void timerCallback() override;

    void configureKnob (juce::Slider&, const juce::String& suffix, const juce::String& tooltip,
                        double resetValue);
    void styleLabel (juce::Label&, const juce::String& text);

    void regenerateGrainTexture();

    // paint is split at the meter's glow: everything before it depends only on the size, so it
    // is kept in backgroundCache and composited; the rest follows the levels and the switch.
    void paintBackground (juce::Graphics&) const;
    void paintMeterLampAndVersion (juce::Graphics&) const;
    void drawBackground (juce::Graphics&);

    void writeScreenshot (const char* path);

    DregboxVSTAudioProcessor& audioProcessor;

    DregboxLookAndFeel customLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, 500 };
    juce::Image grainTexture;

    // Rendered at the context's physical pixel scale; invalid until the first paint after a resize.
    juce::Image backgroundCache;
    float backgroundCacheScale = 0.0f;

    juce::ImageComponent logoComponent;

    juce::ComboBox presetBox;
    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };

    juce::Slider driveSlider;
    juce::Slider saturationSlider;
    juce::Slider bassSlider;
    juce::Slider midSlider;
    juce::Slider trebleSlider;
    juce::Slider outputSlider;
    juce::Slider crushSlider;
    juce::Slider noiseSlider;
    juce::Slider wobbleSlider;
    juce::Slider mixSlider;

    juce::Label driveLabel;
    juce::Label saturationLabel;
    juce::Label bassLabel;
    juce::Label midLabel;
    juce::Label trebleLabel;
    juce::Label outputLabel;
    juce::Label crushLabel;
    juce::Label noiseLabel;
    juce::Label wobbleLabel;
    juce::Label mixLabel;

    juce::ToggleButton highGainButton;

    std::unique_ptr<SliderAttachment> driveAttachment;
    std::unique_ptr<SliderAttachment> saturationAttachment;
    std::unique_ptr<SliderAttachment> bassAttachment;
    std::unique_ptr<SliderAttachment> midAttachment;
    std::unique_ptr<SliderAttachment> trebleAttachment;
    std::unique_ptr<SliderAttachment> outputAttachment;
    std::unique_ptr<SliderAttachment> crushAttachment;
    std::unique_ptr<SliderAttachment> noiseAttachment;
    std::unique_ptr<SliderAttachment> wobbleAttachment;
    std::unique_ptr<SliderAttachment> mixAttachment;
    std::unique_ptr<ButtonAttachment> highGainAttachment;

    float displayedOutputLevel = 0.0f;
    float displayedDirtLevel = 0.0f;
    int screenshotTickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxVSTAudioProcessorEditor)
};
