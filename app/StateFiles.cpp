#include "app/StateFiles.h"

#include "processor/FileReplacing.h"

#include <limits>

namespace StateFiles
{
    juce::File proposedFile (const juce::File& lastFile)
    {
        if (lastFile != juce::File() && ! lastFile.isDirectory())
            return lastFile;

        const auto folder = lastFile.isDirectory()
                                ? lastFile
                                : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        return folder.getChildFile (defaultFileName);
    }

    juce::Result save (DregboxVSTAudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);

        const auto written = replaceFileWith (file,
                                              [&data] (juce::OutputStream& stream)
                                              { return stream.write (data.getData(), data.getSize()); });

        return written ? juce::Result::ok()
                       : juce::Result::fail ("\"" + file.getFullPathName() + "\" could not be written.");
    }

    juce::Result load (DregboxVSTAudioProcessor& processor, const juce::File& file)
    {
        const auto notAState = juce::Result::fail (
            "\"" + file.getFileName() + "\" is not a Dregbox VST state file. Nothing was changed.");

        if (! file.existsAsFile())
            return juce::Result::fail ("\"" + file.getFullPathName() + "\" could not be read.");

        if (file.getSize() == 0 || file.getSize() > std::numeric_limits<int>::max())
            return notAState;

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return juce::Result::fail ("\"" + file.getFullPathName() + "\" could not be read.");

        if (DregboxVSTAudioProcessor::readStateXml (data.getData(), (int) data.getSize()) == nullptr)
            return notAState;

        processor.history.perform (
            "Load State", [&] { processor.setStateInformation (data.getData(), (int) data.getSize()); });
        return juce::Result::ok();
    }
} // namespace StateFiles
