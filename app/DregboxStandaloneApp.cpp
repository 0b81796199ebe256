#include "app/AudioServer.h"
#include "app/DeviceStatusTitle.h"
#include "app/DregboxWindow.h"
#include "app/QuitSignals.h"
#include "app/StoredState.h"

// The standalone application: the framework's window and settings file, with these differences.
// The settings file and the stored state in it are checked before the framework reads them (its
// XML reader can hang on some bad files, and the wrapper aborts on some bad state texts), and the
// state is saved on every normal way out, including a quit signal. The window's state commands are
// the app's own (see DregboxWindow). A running JACK server is used unless the user chose another
// device, and the title says when no device is open.
class DregboxStandaloneApp : public juce::JUCEApplication
{
public:
    DregboxStandaloneApp() = default;

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto options = settingsOptions();
        setAsideUnreadableSettings (options.getDefaultFile());
        settings = std::make_unique<juce::PropertiesFile> (options);
        dropUnusableStoredState (*settings);

        mainWindow = std::make_unique<DregboxWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get(),
            false,
            runningJackDeviceName());
        deviceStatus = std::make_unique<DeviceStatusTitle> (*mainWindow, mainWindow->getDeviceManager());
        mainWindow->setVisible (true);

        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
    }

    void shutdown() override
    {
        quitSignals = nullptr;
        deviceStatus = nullptr;

        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        mainWindow = nullptr;
        settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // An open dialog is dismissed first; the quit is asked for again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
            return;
        }

        quit();
    }

private:
    // The framework's settings file. It is opened on its own: the framework's application pairs it
    // with a shared "common" file as a fallback, which on Linux is the same file, so a key removed
    // from the one would still be read from the other.
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        return options;
    }

    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<DregboxWindow> mainWindow;
    std::unique_ptr<DeviceStatusTitle> deviceStatus;
    std::unique_ptr<QuitSignals> quitSignals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxStandaloneApp)
};

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new DregboxStandaloneApp();
}
