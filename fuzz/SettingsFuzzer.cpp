// libFuzzer target: every input is the app's settings file, read the way the app starts: the
// pre-check sets an unreadable file aside, the framework reads the rest, the stored state is dropped
// when unusable, and what remains goes to the processor as the framework's wrapper hands it over.
#include "app/StoredState.h"
#include "fuzz/FuzzChecks.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace dregbox::fuzz;

    const auto file = scratchFolder().getChildFile ("Dregbox VST.settings");
    const auto setAsideFile = file.getSiblingFile (file.getFileName() + ".unreadable");
    setAsideFile.deleteFile();
    check (file.replaceWithData (data, size), "cannot write the settings file");

    if (setAsideUnreadableSettings (file))
    {
        check (! file.exists() && setAsideFile.getSize() == (juce::int64) size,
               "a file set aside is not kept whole beside the settings");
        return 0;
    }

    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile settings (file, options);
    dropUnusableStoredState (settings);

    DregboxVSTAudioProcessor processor;

    if (settings.containsKey (storedStateKey))
    {
        juce::MemoryBlock state;
        check (state.fromBase64Encoding (settings.getValue (storedStateKey)),
               "a kept stored state does not decode");
        check (DregboxVSTAudioProcessor::readStateXml (state.getData(), (int) state.getSize()) != nullptr,
               "a kept stored state is one the effect ignores");
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    checkedParameterValues (processor);
    checkProcessedBlockIsFinite (processor);
    return 0;
}
