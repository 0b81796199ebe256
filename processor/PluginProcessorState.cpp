#include "processor/PluginProcessor.h"

void DregboxVSTAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> DregboxVSTAudioProcessor::readStateXml (const void* data, int sizeInBytes)
{
    // getXmlFromBinary rejects short blobs, a wrong magic number, a non-positive length and
    // unparsable text; a length past the end reads only the bytes present.
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
        return nullptr;

    return xml;
}

void DregboxVSTAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = readStateXml (data, sizeInBytes))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
