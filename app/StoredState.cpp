#include "app/StoredState.h"

#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"
#include "processor/StateText.h"

namespace
{
    bool frameworkMayRead (const juce::File& settingsFile)
    {
        // An oversized file is judged by its size alone, without reading it into memory.
        if (settingsFile.getSize() > (juce::int64) StateGate::maxSettingsFileBytes)
            return false;

        // A file that cannot be read gives the framework nothing to misread either.
        juce::MemoryBlock bytes;
        if (! settingsFile.loadFileAsData (bytes) || bytes.isEmpty())
            return true;

        return StateGate::admits (
            std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()),
            StateGate::settingsFileLimits);
    }
} // namespace

void dropUnusableStoredState (juce::PropertySet& settings)
{
    if (! settings.containsKey (storedStateKey))
        return;

    if (const auto block = decodeStateText (settings.getValue (storedStateKey)))
        if (DregboxVSTAudioProcessor::readStateXml (block->getData(), (int) block->getSize()) != nullptr)
            return;

    settings.removeValue (storedStateKey);
}

bool setAsideUnreadableSettings (const juce::File& settingsFile)
{
    // A missing or empty file is simply no settings yet, which the framework handles itself.
    if (! settingsFile.existsAsFile() || settingsFile.getSize() == 0 || frameworkMayRead (settingsFile))
        return false;

    return settingsFile.moveFileTo (settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable"));
}
