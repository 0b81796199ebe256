// libFuzzer target: every input is the editor's size file, editor.properties.
#include "editor/EditorSize.h"
#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <string_view>

namespace
{
    bool isChoice (int percent)
    {
        const auto& choices = dregbox::editorsize::choices;
        return std::find (choices.begin(), choices.end(), percent) != choices.end();
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace dregbox::fuzz;
    namespace editorsize = dregbox::editorsize;

    const auto file = scratchFolder().getChildFile ("editor.properties");
    check (file.replaceWithData (data, size), "cannot write the size file");
    check (isChoice (editorsize::loadPercent (file)), "the size file gave a size that is not a choice");

    const auto parsed =
        editorsize::parsePercent (std::string_view (reinterpret_cast<const char*> (data), size));
    check (! parsed.has_value() || isChoice (*parsed), "a value was read as a size that is not a choice");
    return 0;
}
