#include "app/AudioServer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <dlfcn.h>

namespace
{
    void ignoreReport (const char*) {}

    // libjack prints a missing server's errors on stderr, several lines at each scan, until a
    // client connects and the framework takes its reports. An app started without a server is not
    // in error, so the reports are dropped from the start.
    void quietJackReports()
    {
        using Setter = void (*) (void (*) (const char*));
        if (auto* library = dlopen ("libjack.so.0", RTLD_LAZY))
            for (auto* name : { "jack_set_error_function", "jack_set_info_function" })
                if (auto* set = reinterpret_cast<Setter> (dlsym (library, name)))
                    set (ignoreReport);
    }
} // namespace

juce::String runningJackDeviceName()
{
    // The framework lists ALSA before JACK and opens the first type that has devices, so the app
    // asks the JACK type itself. Scanning never starts a server.
    quietJackReports();
    const std::unique_ptr<juce::AudioIODeviceType> jack (
        juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return {};

    jack->scanForDevices();
    const auto outputs = jack->getDeviceNames (false);
    return outputs[jack->getDefaultDeviceIndex (false)];
}
