#pragma once

#include "editor/DregboxLookAndFeel.h"
#include "editor/Knob.h"
#include "editor/KnobTable.h"
#include "editor/ScreenshotDriver.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class DregboxVSTAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer,
                                       private juce::FocusChangeListener,
                                       private juce::AudioProcessorParameter::Listener
{
public:
    explicit DregboxVSTAudioProcessorEditor (DregboxVSTAudioProcessor&);
    ~DregboxVSTAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;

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

    void configureKnob (Knob&, const dregbox::KnobSpec&);
    void configureCaption (juce::Label&, const dregbox::KnobSpec&);

    // The preset list: the factory presets, then the user's own, read again after each change.
    void refreshPresetList();

    // Shows in the preset row what the parameters hold now (see dregbox::presets::describe).
    void showPresetRow();
    void choosePresetFromBox();
    void stepPreset (int delta);

    // Undo, redo, A/B and the user-preset commands: their part of the panel's menu.
    void addEditingItems (juce::PopupMenu&);
    void askToSavePreset();
    void askToRenamePreset();
    void askToDeletePreset();
    void savePreset (const juce::String& name);
    void renamePreset (const juce::String& oldName, const juce::String& newName);

    // The user preset the row names (modified or not), if it names one.
    const dregbox::presets::NamedPreset* shownUserPreset() const;

    // The switch's parameter: a change gesture (a click, or Space) is one undo step.
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    // Records one knob gesture (a drag, a typed value, a reset) as one undo step.
    void recordKnobGesture (const Knob&, const dregbox::KnobSpec&);

    void setKeyboardInUse (bool inUse);
    void globalFocusChanged (juce::Component* focusedComponent) override;
    juce::Rectangle<int> focusRingArea() const;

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
    std::array<Knob, dregbox::knobTable.size()> knobs;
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

    std::vector<dregbox::presets::NamedPreset> presetList;

    // What the preset row was last drawn from.
    std::optional<dregbox::presets::Values> rowValues;
    juce::String rowChosen;
    dregbox::presets::RowState row;

    // The settings when the present knob or switch gesture began.
    dregbox::EditHistory::Snapshot gestureStart, switchGestureStart;

    // The focus ring shows only once the keyboard has been used, until the next mouse click.
    bool keyboardInUse = false;
    juce::Rectangle<int> shownFocusRing;

    struct MouseWatcher : juce::MouseListener
    {
        explicit MouseWatcher (DregboxVSTAudioProcessorEditor& e)
            : editor (e)
        {
        }
        void mouseDown (const juce::MouseEvent&) override { editor.setKeyboardInUse (false); }
        DregboxVSTAudioProcessorEditor& editor;
    };

    MouseWatcher mouseWatcher { *this };

    int userSizePercent;
    int shownPercent = userSizePercent;
    float hostScaleFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxVSTAudioProcessorEditor)
};
