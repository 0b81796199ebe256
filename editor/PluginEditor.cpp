#include "editor/PluginEditor.h"

#include "DregboxBinaryData.h"
#include "editor/Fonts.h"
#include "editor/Screenshot.h"

#include <cstdlib>

DregboxVSTAudioProcessorEditor::DregboxVSTAudioProcessorEditor (DregboxVSTAudioProcessor& p)
    : AudioProcessorEditor (&p)
    , audioProcessor (p)
{
    logoComponent.setImage (
        juce::ImageCache::getFromMemory (BinaryData::Dregbox_VST_png, BinaryData::Dregbox_VST_pngSize));
    logoComponent.setImagePlacement (juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                               | juce::RectanglePlacement::onlyReduceInSize));
    // The wordmark never changes, so it is scaled down once rather than on every repaint.
    logoComponent.setBufferedToImage (true);
    addAndMakeVisible (logoComponent);

    presetBox.clear (juce::dontSendNotification);
    const auto& presets = DregboxVSTAudioProcessor::getPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        presetBox.addItem (juce::String::fromUTF8 (presets[i].name), (int) i + 1);
    presetBox.setSelectedId (1, juce::dontSendNotification);
    presetBox.setLookAndFeel (&customLookAndFeel);
    presetBox.setTooltip ("Select a Brussels municipal distortion preset");
    presetBox.onChange = [this] { audioProcessor.applyPreset (presetBox.getSelectedId()); };
    addAndMakeVisible (presetBox);

    // The buttons only move the selection; the box's onChange applies the preset later, on its
    // asynchronous notification. Both directions wrap around.
    prevPresetButton.setLookAndFeel (&customLookAndFeel);
    prevPresetButton.setTooltip ("Previous preset");
    prevPresetButton.onClick = [this]
    {
        const auto id = presetBox.getSelectedId();
        const auto newId = id < 2 ? presetBox.getNumItems() : id - 1;
        presetBox.setSelectedId (newId, juce::sendNotificationAsync);
    };
    addAndMakeVisible (prevPresetButton);

    nextPresetButton.setLookAndFeel (&customLookAndFeel);
    nextPresetButton.setTooltip ("Next preset");
    nextPresetButton.onClick = [this]
    {
        const auto id = presetBox.getSelectedId();
        const auto newId = id < presetBox.getNumItems() ? id + 1 : 1;
        presetBox.setSelectedId (newId, juce::sendNotificationAsync);
    };
    addAndMakeVisible (nextPresetButton);

    configureKnob (driveSlider, " dB", "Drive: Up to +36 dB of input gain before distortion.", 8.0);
    configureKnob (saturationSlider, " %", "Saturation: Soft clipping curve texture and harmonics.", 65.0);
    configureKnob (bassSlider, " dB", "Bass: Low shelf filter at 120 Hz.", 4.0);
    configureKnob (midSlider, " dB", "Mid: Bell peak filter at 850 Hz.", 1.5);
    configureKnob (trebleSlider, " dB", "Treble: High shelf filter at 4.2 kHz.", -4.0);
    configureKnob (outputSlider, " dB", "Output: Master output trim level (-24 to +12 dB).", 0.0);
    configureKnob (crushSlider, " %", "Crush: Digital debris bit depth reduction.", 0.0);
    configureKnob (noiseSlider, " %", "Noise: Level-aware broadband municipal hiss.", 0.0);
    configureKnob (wobbleSlider, " %", "Wobble: Unstable modulated delay pitch drift.", 0.0);
    configureKnob (mixSlider, " %", "Dry/Wet: Balance between clean and trashed signal.", 100.0);

    styleLabel (driveLabel, "DRIVE");
    styleLabel (saturationLabel, "SATURATION");
    styleLabel (bassLabel, "BASS");
    styleLabel (midLabel, "MID");
    styleLabel (trebleLabel, "TREBLE");
    styleLabel (outputLabel, "OUTPUT");
    styleLabel (crushLabel, "CRUSH");
    styleLabel (noiseLabel, "NOISE");
    styleLabel (wobbleLabel, "WOBBLE");
    styleLabel (mixLabel, "DRY/WET");

    highGainButton.setClickingTogglesState (true);
    highGainButton.setLookAndFeel (&customLookAndFeel);
    highGainButton.setTooltip ("HI/LO Input: +12 dB pre-distortion boost for aggressive clipping.");
    addAndMakeVisible (highGainButton);

    auto& tree = audioProcessor.parameters;
    driveAttachment = std::make_unique<SliderAttachment> (tree, "drive", driveSlider);
    saturationAttachment = std::make_unique<SliderAttachment> (tree, "saturation", saturationSlider);
    bassAttachment = std::make_unique<SliderAttachment> (tree, "bass", bassSlider);
    midAttachment = std::make_unique<SliderAttachment> (tree, "mid", midSlider);
    trebleAttachment = std::make_unique<SliderAttachment> (tree, "treble", trebleSlider);
    outputAttachment = std::make_unique<SliderAttachment> (tree, "output", outputSlider);
    crushAttachment = std::make_unique<SliderAttachment> (tree, "crush", crushSlider);
    noiseAttachment = std::make_unique<SliderAttachment> (tree, "noise", noiseSlider);
    wobbleAttachment = std::make_unique<SliderAttachment> (tree, "wobble", wobbleSlider);
    mixAttachment = std::make_unique<SliderAttachment> (tree, "mix", mixSlider);
    highGainAttachment = std::make_unique<ButtonAttachment> (tree, "highGain", highGainButton);

    setResizable (false, false);
    setSize (500, 800);
    startTimer (33);
}

DregboxVSTAudioProcessorEditor::~DregboxVSTAudioProcessorEditor()
{
    stopTimer();

    for (auto* component : std::initializer_list<juce::Component*> {
             &driveSlider,    &saturationSlider, &bassSlider,       &midSlider,       &trebleSlider,
             &outputSlider,   &crushSlider,      &noiseSlider,      &wobbleSlider,    &mixSlider,
             &driveLabel,     &saturationLabel,  &bassLabel,        &midLabel,        &trebleLabel,
             &outputLabel,    &crushLabel,       &noiseLabel,       &wobbleLabel,     &mixLabel,
             &highGainButton, &presetBox,        &prevPresetButton, &nextPresetButton })
        component->setLookAndFeel (nullptr);
}

void DregboxVSTAudioProcessorEditor::configureKnob (juce::Slider& slider, const juce::String& suffix,
                                                    const juce::String& tooltip, double resetValue)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 68, 22);
    slider.setTextValueSuffix (suffix);
    slider.setLookAndFeel (&customLookAndFeel);
    slider.setRotaryParameters (
        juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    slider.setDoubleClickReturnValue (true, resetValue);
    slider.setTooltip (tooltip);
    addAndMakeVisible (slider);
}

void DregboxVSTAudioProcessorEditor::styleLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (makeFont (13.5f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff10264a));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setLookAndFeel (&customLookAndFeel);
    addAndMakeVisible (label);
}

void DregboxVSTAudioProcessorEditor::timerCallback()
{
    const auto outputPeak = audioProcessor.outputPeak.load (std::memory_order_relaxed);
    const auto dirtPeak = audioProcessor.dirtPeak.load (std::memory_order_relaxed);
    displayedOutputLevel = (outputPeak - displayedOutputLevel) * 0.35f + displayedOutputLevel;
    displayedDirtLevel = (dirtPeak - displayedDirtLevel) * 0.3f + displayedDirtLevel;
    repaint();

    // Screenshot mode: read anew on every tick; the sixth tick takes the picture and quits. Only the
    // standalone app may quit: inside a plugin host the event loop is the host's.
    const auto* screenshotPath = std::getenv ("DREGBOX_VST_SCREENSHOT");
    if (screenshotPath == nullptr
        || audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    if (screenshotTickCount++ < 5)
        return;

    stopTimer();
    writeScreenshot (screenshotPath);
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

void DregboxVSTAudioProcessorEditor::writeScreenshot (const char* path)
{
    const auto target = screenshotTargetFile (juce::String::fromUTF8 (path));
    if (target == juce::File())
        return;

    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    writePngReplacing (snapshot, target);
}
