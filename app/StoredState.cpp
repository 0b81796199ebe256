#include "app/StoredState.h"

#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

namespace
{
    // The framework's own Base64 alphabet, which differs from the standard one.
    constexpr const char* base64Characters =
        ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    // More digits than this cannot match a text that fits in a juce::String.
    constexpr int maxCountDigits = 10;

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

std::optional<juce::MemoryBlock> decodeStoredState (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > maxCountDigits)
        return {};

    const auto count = text.substring (0, dot);
    const auto encoded = text.substring (dot + 1);
    if (! count.containsOnly ("0123456789") || ! encoded.containsOnly (base64Characters))
        return {};

    // A state that the effect would refuse for its size is not decoded at all.
    const auto numBytes = (juce::uint64) count.getLargeIntValue();
    if (numBytes > StateGate::maxStateBlobBytes || (juce::uint64) encoded.length() != (numBytes * 8 + 5) / 6)
        return {};

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text))
        return {};

    return block;
}

void dropUnusableStoredState (juce::PropertySet& settings)
{
    if (! settings.containsKey (storedStateKey))
        return;

    if (const auto block = decodeStoredState (settings.getValue (storedStateKey)))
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
