/*
 * Keeps both oversampling factors in one atomic int, so the audio thread always reads a matching
 * pair. The message thread checks and stores a new pair, then updates the host's latency. Each
 * block decodes either the live or the offline factor from it.
 */
#include "processor/PluginProcessor.h"

namespace
{
    using Section = dregbox::dsp::OversampledSection;

    constexpr int packedShift = 8;
    // The mask is 255, which leaves the low byte for the live factor.
    constexpr int packedMask = (1 << packedShift) - 1;

    int liveOf (int choice) noexcept
    {
        return choice & packedMask;
    }

    int offlineOf (int choice) noexcept
    {
        return choice >> packedShift;
    }

    int effectiveOfflineOf (int choice) noexcept
    {
        // sameAsLive is 0, so a packed offline 0 falls back to the live factor.
        return offlineOf (choice) == DregboxVSTAudioProcessor::sameAsLive ? liveOf (choice)
                                                                          : offlineOf (choice);
    }
} // namespace

void DregboxVSTAudioProcessor::setOversampling (int liveFactor, int offlineFactor)
{
    applyOversampling (liveFactor, offlineFactor, true);
}

void DregboxVSTAudioProcessor::applyOversampling (int liveFactor, int offlineFactor, bool notifyHost)
{
    if (! Section::isFactor (liveFactor)
        || ! (offlineFactor == sameAsLive || Section::isFactor (offlineFactor)))
        return;

    // Live 8 with offline 16 packs as 8 | 4096 = 4104. liveOf gives 4104 & 255 = 8, and offlineOf
    // gives 4104 >> 8 = 16.
    const auto choice = liveFactor | (offlineFactor << packedShift);

    // exchange returns the old pair, so storing an unchanged pair skips the latency update and the
    // host notice.
    if (oversamplingChoice.exchange (choice) == choice)
        return;

    setLatencySamples (oversamplingLatency());

    if (notifyHost)
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

int DregboxVSTAudioProcessor::getLiveOversampling() const noexcept
{
    return liveOf (oversamplingChoice.load());
}

int DregboxVSTAudioProcessor::getOfflineOversampling() const noexcept
{
    // Returns the stored value, which may be sameAsLive rather than a factor.
    return offlineOf (oversamplingChoice.load());
}

int DregboxVSTAudioProcessor::oversamplingFactorForBlock() const noexcept
{
    const auto choice = oversamplingChoice.load (std::memory_order_relaxed);
    return isNonRealtime() ? effectiveOfflineOf (choice) : liveOf (choice);
}

int DregboxVSTAudioProcessor::oversamplingLatency() const noexcept
{
    const auto choice = oversamplingChoice.load (std::memory_order_relaxed);
    // With live 2 and offline sameAsLive, both terms are latencyFor(2).
    return juce::jmax (Section::latencyFor (liveOf (choice)),
                       Section::latencyFor (effectiveOfflineOf (choice)));
}
