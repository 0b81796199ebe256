#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The window title says when no audio device is open, since the effect then processes nothing.
// The framework's own banner speaks only of a muted input, which misleads when there is none.
class DeviceStatusTitle : private juce::ChangeListener
{
public:
    DeviceStatusTitle (juce::TopLevelWindow& window, juce::AudioDeviceManager& devices);
    ~DeviceStatusTitle() override;

    static constexpr const char* noDeviceText =
        "No audio device: the effect is not processing (Options > Audio/MIDI Settings...)";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void update();

    juce::TopLevelWindow& window;
    juce::AudioDeviceManager& devices;
    const juce::String appTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceStatusTitle)
};
