#pragma once

#include "editor/DregboxLookAndFeel.h"
#include "editor/KnobTable.h"
#include "editor/ScreenshotDriver.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class DregboxVSTAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit DregboxVSTAudioProcessorEditor (DregboxVSTAudioProcessor&);
    ~DregboxVSTAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // The host's scale, combined with the size the user chose from the editor's menu.
    void setScaleFactor (float newScale) override;

private:
    // Lets the tests reach the children, the levels and the drawing steps.
    friend struct DregboxEditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // What the meter's face shows; equal values give equal pixels.
    struct MeterDisplay
    {
        juce::Colour glow, needle;
        float needleAngle = 0.0f;

        bool operator== (const MeterDisplay& other) const noexcept
        {
            return glow == other.glow && needle == other.needle && needleAngle == other.needleAngle;
        }
    };

    // What the lamp, its halo and its caption show; halo is 0 when no halo is drawn.
    struct LampDisplay
    {
        bool hi = false;
        juce::Colour colour;
        float halo = 0.0f;

        bool operator== (const LampDisplay& other) const noexcept
        {
            return hi == other.hi && colour == other.colour && halo == other.halo;
        }
    };

    void timerCallback() override;

    // Moves the levels one tick towards the processor's peaks and returns the parts of the editor
    // whose pixels that changes: the meter's face, the lamp's area, both or none.
    juce::RectangleList<int> advanceDisplays();

    MeterDisplay meterDisplay() const noexcept;
    LampDisplay lampDisplay() const noexcept;
    juce::Rectangle<int> meterArea() const noexcept;
    juce::Rectangle<int> lampArea() const noexcept;

    void configureKnob (juce::Slider&, const dregbox::KnobSpec&);
    void configureCaption (juce::Label&, const dregbox::KnobSpec&);

    juce::PopupMenu createSizeMenu();
    void chooseSize (int percent);
    void applyScale();

    // Around the editor, the frame of its window as far as it is known, and the screen it is on.
    juce::BorderSize<int> windowFrame() const;
    juce::Rectangle<int> screenArea() const;

    void regenerateGrainTexture (float pixelScale);

    // paint is split at the meter's glow: everything before it depends only on the size, so it
    // is kept in backgroundCache and composited; the rest follows the levels and the switch.
    void paintBackground (juce::Graphics&) const;
    void paintMeterLampAndVersion (juce::Graphics&) const;
    void drawBackground (juce::Graphics&);

    DregboxVSTAudioProcessor& audioProcessor;

    DregboxLookAndFeel customLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, 500 };

    // Drawn at grainScale pixels per unit, the same scale as backgroundCache, so the scratches stay
    // sharp at every size.
    juce::Image grainTexture;
    float grainScale = 1.0f;

    // Rendered at the context's physical pixel scale; invalid until the first paint after a resize.
    juce::Image backgroundCache;
    float backgroundCacheScale = 0.0f;

    juce::ImageComponent logoComponent;

    juce::ComboBox presetBox;
    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };

    // In the order of dregbox::knobTable.
    std::array<juce::Slider, dregbox::knobTable.size()> knobs;
    std::array<juce::Label, dregbox::knobTable.size()> captions;

    juce::ToggleButton highGainButton;

    std::array<std::unique_ptr<SliderAttachment>, dregbox::knobTable.size()> knobAttachments;
    std::unique_ptr<ButtonAttachment> highGainAttachment;

    float displayedOutputLevel = 0.0f;
    float displayedDirtLevel = 0.0f;

    // What the screen shows since the last repaint the timer asked for.
    MeterDisplay shownMeter;
    LampDisplay shownLamp;

    ScreenshotDriver screenshotDriver;

    int userSizePercent;
    int shownPercent = userSizePercent;
    float hostScaleFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxVSTAudioProcessorEditor)
};
