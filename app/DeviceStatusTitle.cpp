#include "app/DeviceStatusTitle.h"

DeviceStatusTitle::DeviceStatusTitle (juce::TopLevelWindow& windowToName,
                                      juce::AudioDeviceManager& deviceManager)
    : window (windowToName)
    , devices (deviceManager)
    , appTitle (windowToName.getName())
{
    devices.addChangeListener (this);
    update();
}

DeviceStatusTitle::~DeviceStatusTitle()
{
    devices.removeChangeListener (this);
}

void DeviceStatusTitle::changeListenerCallback (juce::ChangeBroadcaster*)
{
    update();
}

void DeviceStatusTitle::update()
{
    auto* device = devices.getCurrentAudioDevice();
    window.setName (device != nullptr && device->isOpen() ? appTitle : appTitle + " - " + noDeviceText);
}
