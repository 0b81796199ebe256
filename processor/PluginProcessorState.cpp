#include "processor/PluginProcessor.h"

void DregboxVSTAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void DregboxVSTAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // getXmlFromBinary rejects short blobs, a wrong magic number, a non-positive length and
    // unparsable text; a length past the end reads only the bytes present.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
        return;

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
