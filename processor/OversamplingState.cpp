/*
 * Writes, checks and reads the oversampling choice as one child element of the state's XML root,
 * holding a live factor and an optional offline factor. append leaves the element out when the
 * choice is the default (live 1, offline the same as live), and read fills a missing element's
 * attributes with those same defaults, so an omitted element reads back unchanged. admits rejects
 * a second element, any content, an unknown attribute or factor text that StateGate refuses.
 */
#include "processor/OversamplingState.h"

#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

namespace OversamplingState
{
    namespace
    {
        constexpr const char* liveAttribute = "live";
        constexpr const char* offlineAttribute = "offline";

        bool admitsFactorText (const juce::String& text)
        {
            return StateGate::admitsOversamplingFactor (
                std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }
    } // namespace

    void append (juce::XmlElement& root, const Choice& choice)
    {
        // These are the defaults read supplies, so omitting the element loses nothing.
        if (choice.live == 1 && choice.offline == DregboxVSTAudioProcessor::sameAsLive)
            return;

        auto* element = root.createNewChildElement (tagName);
        element->setAttribute (liveAttribute, choice.live);

        if (choice.offline != DregboxVSTAudioProcessor::sameAsLive)
            element->setAttribute (offlineAttribute, choice.offline);
    }

    bool admits (const juce::XmlElement& root)
    {
        int count = 0;

        for (const auto* child : root.getChildWithTagNameIterator (tagName))
        {
            // A second element is refused, since read's getChildByName would see only the first.
            if (++count > 1 || child->getNumChildElements() > 0 || child->getAllSubText().isNotEmpty())
                return false;

            for (int i = 0; i < child->getNumAttributes(); ++i)
            {
                const auto name = child->getAttributeName (i);

                // Every attribute must be one of the two names and hold factor text StateGate
                // admits.
                if ((name != liveAttribute && name != offlineAttribute)
                    || ! admitsFactorText (child->getAttributeValue (i)))
                    return false;
            }
        }

        return true;
    }

    std::optional<Choice> read (const juce::XmlElement& root)
    {
        const auto* element = root.getChildByName (tagName);

        if (element == nullptr)
            return std::nullopt;

        // Missing attributes take the defaults append leaves out.
        return Choice { element->getIntAttribute (liveAttribute, 1),
                        element->getIntAttribute (offlineAttribute, DregboxVSTAudioProcessor::sameAsLive) };
    }
} // namespace OversamplingState
