// libFuzzer target: every input is handed to setStateInformation as a saved-state blob.
#include "fuzz/FuzzChecks.h"
#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

#include <limits>
#include <string_view>

namespace
{
    using namespace dregbox::fuzz;

    // The saved blob's envelope is exact and its text passes the gate that loading applies.
    void checkSavedBlob (const juce::MemoryBlock& blob)
    {
        const auto* bytes = static_cast<const char*> (blob.getData());
        const auto size = blob.getSize();

        check (size > 9, "the saved blob is too short");
        check (juce::ByteOrder::littleEndianInt (bytes) == 0x21324356,
               "the saved blob has a wrong magic number");
        check (juce::ByteOrder::littleEndianInt (bytes + 4) == size - 9, "the saved blob's length is wrong");
        check (bytes[size - 1] == 0, "the saved blob does not end in a zero byte");
        check (StateGate::admits (std::string_view (bytes + 8, size - 9), StateGate::stateLimits),
               "the saved blob does not pass the gate");
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    DregboxVSTAudioProcessor loaded;
    loaded.setStateInformation (data, (int) size);
    const auto values = checkedParameterValues (loaded);

    juce::MemoryBlock saved;
    loaded.getStateInformation (saved);
    checkSavedBlob (saved);

    DregboxVSTAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    check (checkedParameterValues (reloaded) == values, "saving and loading changed a value");

    checkProcessedBlockIsFinite (loaded);
    return 0;
}
