// libFuzzer target: every input is a user preset file, read as the preset list reads it.
#include "fuzz/FuzzChecks.h"
#include "processor/PresetLibrary.h"
#include "processor/UserPresets.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace dregbox::fuzz;

    const auto folder = scratchFolder().getChildFile ("presets");
    check (folder.createDirectory(), "cannot make the preset folder");
    check (folder.getChildFile ("Fuzzed.xml").replaceWithData (data, size), "cannot write the preset file");

    // A file the list admits gives finite values, which the processor takes within its ranges.
    const auto presets = UserPresets::list (folder);
    check (presets.size() <= 1, "one file gave more than one preset");

    if (! presets.empty())
    {
        for (const auto value : presets.front().values)
            check (std::isfinite (value), "a listed preset holds a non-finite value");

        DregboxVSTAudioProcessor processor;
        processor.history.choosePreset (presets.front());
        checkedParameterValues (processor);
        checkProcessedBlockIsFinite (processor);
    }

    return 0;
}
