#include "processor/PluginProcessor.h"

#include "processor/NumberReading.h"
#include "processor/OversamplingState.h"
#include "processor/StateGate.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace
{
    constexpr juce::uint32 stateMagicNumber = 0x21324356;

    // The XML text of a saved-state envelope (magic number, signed length, text), up to its
    // first zero byte. A length past the end reads only the bytes present.
    std::optional<std::string_view> envelopeText (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return std::nullopt;

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != stateMagicNumber)
            return std::nullopt;

        const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return std::nullopt;

        const auto available = std::min ((size_t) length, (size_t) sizeInBytes - 8);
        return std::string_view (bytes + 8, strnlen (bytes + 8, available));
    }

    // Rewrites every child's "value" as a number read by our own code: within the parameter's
    // range for a parameter's child, within the float range for any other. A value that cannot be
    // read counts as missing, which for a parameter means its default.
    void canonicaliseValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
    {
        static const juce::Identifier valueId ("value");

        for (auto child : state)
        {
            auto* parameter = parameters.getParameter (child["id"].toString());
            const auto range = parameter != nullptr
                                   ? juce::Range<double> (parameter->getNormalisableRange().start,
                                                          parameter->getNormalisableRange().end)
                                   : juce::Range<double> (std::numeric_limits<float>::lowest(),
                                                          std::numeric_limits<float>::max());

            const auto number = child.hasProperty (valueId)
                                    ? NumberReading::readLeadingNumber (child[valueId].toString())
                                    : std::nullopt;

            if (number.has_value())
                child.setProperty (valueId, range.clipValue (*number), nullptr);
            else if (parameter != nullptr)
                child.setProperty (
                    valueId, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            else
                child.removeProperty (valueId, nullptr);
        }
    }

    // The framework gives a parameter the last child with its ID and carries the others along
    // unread, so a repeated ID would leave a saved state that says two things.
    bool repeatsAChildId (const juce::XmlElement& root)
    {
        juce::StringArray ids;

        for (const auto* child : root.getChildIterator())
            if (child->hasAttribute ("id"))
                ids.add (child->getStringAttribute ("id"));

        const auto numIds = ids.size();
        ids.removeDuplicates (false);
        return ids.size() != numIds;
    }

    bool savedFormPassesTheGate (const juce::ValueTree& state)
    {
        const auto xml = state.createXml();

        if (xml == nullptr)
            return false;

        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
        return StateGate::admits (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()),
                                  StateGate::stateLimits);
    }
} // namespace

void DregboxVSTAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
    {
        OversamplingState::append (*xml, { getLiveOversampling(), getOfflineOversampling() });
        copyXmlToBinary (*xml, destData);
    }
}

std::unique_ptr<juce::XmlElement> DregboxVSTAudioProcessor::readStateXml (const void* data, int sizeInBytes)
{
    if (sizeInBytes > (int) StateGate::maxStateBlobBytes)
        return nullptr;

    const auto text = envelopeText (data, sizeInBytes);

    // The gate sees the raw bytes before any of the framework's text or XML reading does.
    if (! text.has_value() || ! StateGate::admits (*text, StateGate::stateLimits))
        return nullptr;

    auto xml = juce::parseXML (juce::String::fromUTF8 (text->data(), (int) text->size()));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS") || repeatsAChildId (*xml)
        || ! OversamplingState::admits (*xml))
        return nullptr;

    return xml;
}

void DregboxVSTAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // The oversampling settings live in the processor, not in the parameters' tree.
    const auto oversampling = OversamplingState::read (*xml);
    xml->deleteAllChildElementsWithTagName (OversamplingState::tagName);

    auto newState = juce::ValueTree::fromXml (*xml);

    // NaN, text and huge exponents never reach the framework's own number reading.
    canonicaliseValues (newState, parameters);

    // A parameter the blob does not mention keeps its value. The tree would otherwise append a
    // bare child for it, which the framework reads as "reset to default".
    juce::StringArray missingIds;

    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (! newState.getChildWithProperty ("id", withId->paramID).isValid())
                missingIds.add (withId->paramID);

    std::sort (missingIds.begin(),
               missingIds.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    for (const auto& id : missingIds)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", parameters.getRawParameterValue (id)->load(), nullptr);
        newState.appendChild (child, nullptr);
    }

    // The installed tree is what a later save writes, carried children included, so it must be
    // one that the gate admits (a parameter's child may have gained its "value" above).
    if (! savedFormPassesTheGate (newState))
        return;

    parameters.replaceState (newState);

    if (oversampling.has_value())
        applyOversampling (oversampling->live, oversampling->offline, false);

    // A loaded state is a sound of its own, whatever preset was chosen before it.
    history.forgetChosenPreset();
}
