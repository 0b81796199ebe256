/*
 * Tests StateFiles with a real processor: where a save dialog should start, a save followed by a
 * load, and loads of files that are not states. Each test gets a hidden temporary folder that is
 * created during fixture construction and deleted recursively in the destructor. Parameter values
 * are read back as an eleven-value array. Undo history is checked through processor.history, which
 * shows that a good load is recorded as one undoable step and a failed load records nothing.
 */
#include "app/StateFiles.h"

#include <gtest/gtest.h>

namespace
{
    class StateFilesTest : public ::testing::Test
    {
    protected:
        // Gives a path inside the test folder; nothing exists at that path until a test writes it.
        juce::File file (const juce::String& name) const { return folder.getFile().getChildFile (name); }

        std::array<float, 11> values() const
        {
            // The eleven current parameter values, in the same order as a factory preset's values
            // array, so the two can be compared directly.
            return dregbox::presets::currentValues (processor.parameters);
        }

        DregboxVSTAudioProcessor processor;
        // TemporaryFile only supplies a unique hidden path. The member below creates the
        // directory, and it relies on this member being declared, and so initialised, first.
        const juce::TemporaryFile folder { juce::String(), juce::TemporaryFile::useHiddenFile };
        const bool made = folder.getFile().createDirectory();

    public:
        ~StateFilesTest() override { folder.getFile().deleteRecursively(); }
    };
} // namespace

TEST_F (StateFilesTest, SaveProposesAFileNameNeverAFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // With no file, the proposal falls back to the user's documents folder with the default name.
    // With a folder, the default name goes inside it. With a file, that file is kept as it is.
    EXPECT_EQ (StateFiles::proposedFile ({}), documents.getChildFile ("Dregbox VST.state"));
    EXPECT_EQ (StateFiles::proposedFile (folder.getFile()), file ("Dregbox VST.state"));
    EXPECT_EQ (StateFiles::proposedFile (file ("warm.state")), file ("warm.state"));
}

TEST_F (StateFilesTest, SavedStateLoadsBackAsOneUndoStep)
{
    // applyPreset takes a 1-based number: preset 3 is factoryPresets()[2] in the check after the
    // load.
    processor.applyPreset (3);
    ASSERT_TRUE (StateFiles::save (processor, file ("gare.state")).wasOk());
    // The save leaves exactly one entry in the folder, the target itself.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A different preset is chosen through the history so that undoing the load has something to
    // return to: index 7, whose name begins with 08.
    processor.history.choosePreset (dregbox::presets::factoryPresets()[7]);
    const auto before = values();

    ASSERT_TRUE (StateFiles::load (processor, file ("gare.state")).wasOk());
    EXPECT_EQ (values(), dregbox::presets::factoryPresets()[2].values);
    // The loaded values match a factory preset, yet no preset name is shown after loading a state.
    EXPECT_EQ (processor.history.chosenPreset(), "");
    EXPECT_EQ (processor.history.undoName(), "Load State");

    processor.history.undo();
    EXPECT_EQ (values(), before);
    EXPECT_EQ (processor.history.chosenPreset(), "08 - Marolles");
}

TEST_F (StateFilesTest, AFileThatIsNotAStateIsReportedAndChangesNothing)
{
    processor.applyPreset (5);
    const auto before = values();

    // Four unusable files: plain text, zero bytes, bare parameter XML with no header, and a header
    // cut off partway into its XML.
    const std::pair<const char*, std::string> files[] = {
        { "text.txt", "drive=8\n" },
        { "empty.state", "" },
        { "preset.xml", "<PARAMETERS><PARAM id=\"drive\" value=\"30\"/></PARAMETERS>" },
        { "truncated.state", std::string ("VC2!\x10\x00\x00\x00<PARAMETERS", 20) },
    };

    for (const auto& [name, bytes] : files)
    {
        // replaceWithData deletes a file rather than leave it empty.
        ASSERT_TRUE (bytes.empty() ? file (name).create().wasOk()
                                   : file (name).replaceWithData (bytes.data(), bytes.size()));
        const auto result = StateFiles::load (processor, file (name));

        EXPECT_TRUE (result.failed()) << name;
        EXPECT_TRUE (result.getErrorMessage().contains ("is not a Dregbox VST state file"))
            << result.getErrorMessage();
        // Values and undo history are checked after every file, so a partial apply by any one of
        // them would show up.
        EXPECT_EQ (values(), before) << name;
        EXPECT_FALSE (processor.history.canUndo()) << name;
    }

    // A missing file is reported with a different message from a file in the wrong format.
    EXPECT_TRUE (StateFiles::load (processor, file ("missing.state"))
                     .getErrorMessage()
                     .contains ("could not be read"));
}
