#include "editor/EditorSize.h"
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/XErrors.h"

#include <sys/stat.h>
#include <vector>

using Access = DregboxEditorTestAccess;
namespace editorsize = dregbox::editorsize;

namespace
{
    struct SizeCase
    {
        int percent;
        int windowWidth, windowHeight;
    };

    const SizeCase sizes[] = {
        { 75, 375, 600 }, { 100, 500, 800 }, { 125, 625, 1000 }, { 150, 750, 1200 }, { 200, 1000, 1600 },
    };

    // The editor as its window shows it: the whole of it under its own transform.
    juce::Image showInWindow (juce::Component& editor)
    {
        const auto window = editor.getBoundsInParent();
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (image);
        g.addTransform (editor.getTransform());
        editor.paintEntireComponent (g, true);
        return image;
    }

    class EditorSizes : public EditorFixture, public ::testing::WithParamInterface<SizeCase>
    {
    };
} // namespace

TEST_P (EditorSizes, ScaleTheWholeEditorAndKeepItsLayout)
{
    auto& editor = openEditor();
    Access::chooseSize (editor, GetParam().percent);

    EXPECT_EQ (editor.getBoundsInParent(),
               juce::Rectangle<int> (GetParam().windowWidth, GetParam().windowHeight));
    EXPECT_EQ (editor.getWidth(), 500);
    EXPECT_EQ (Access::knob (editor, "drive")->getBounds(), juce::Rectangle<int> (22, 390, 160, 160));
    EXPECT_EQ (editor.isTransformed(), GetParam().percent != 100);

    // The drive knob's white hub, centred at (102, 473) on the design canvas.
    const auto s = (float) GetParam().percent / 100.0f;
    const auto hub =
        showInWindow (editor).getPixelAt (juce::roundToInt (102.0f * s), juce::roundToInt (473.0f * s));
    EXPECT_GT (hub.getRed(), 220);
    EXPECT_GT (hub.getBlue(), 235);
}

INSTANTIATE_TEST_SUITE_P (Percent, EditorSizes, ::testing::ValuesIn (sizes),
                          [] (const auto& testInfo) { return std::to_string (testInfo.param.percent); });

TEST_F (EditorFixture, SizeMenuOffersTheFiveSizesAndTicksTheCurrentOne)
{
    auto& editor = openEditor();
    Access::chooseSize (editor, 125);

    // The panel's menu holds other commands too; "Size" is one submenu among them.
    const auto menu = Access::sizeMenu (editor);
    juce::PopupMenu::MenuItemIterator top (menu);
    while (top.next() && top.getItem().text != "Size")
    {
    }
    ASSERT_EQ (top.getItem().text, "Size");
    ASSERT_NE (top.getItem().subMenu, nullptr);

    juce::StringArray texts, ticked;
    std::function<void()> chooseSmallest;
    for (juce::PopupMenu::MenuItemIterator item (*top.getItem().subMenu); item.next();)
    {
        texts.add (item.getItem().text);
        if (item.getItem().isTicked)
            ticked.add (item.getItem().text);
        if (chooseSmallest == nullptr)
            chooseSmallest = item.getItem().action;
    }

    EXPECT_EQ (texts, juce::StringArray ({ "75 %", "100 %", "125 %", "150 %", "200 %" }));
    EXPECT_EQ (ticked, juce::StringArray ("125 %"));

    ASSERT_NE (chooseSmallest, nullptr);
    chooseSmallest();
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (375, 600));
}

TEST_F (EditorFixture, ChosenSizeIsRememberedForTheUserAndNotInTheState)
{
    juce::MemoryBlock stateBefore;
    processor->getStateInformation (stateBefore);

    auto& first = openEditor();
    EXPECT_EQ (first.getBoundsInParent(), juce::Rectangle<int> (500, 800));
    Access::chooseSize (first, 150);
    openedEditor.reset();

    const auto file = editorsize::settingsFile();
    EXPECT_TRUE (file.isAChildOf (privateHome.getFile()));
    EXPECT_TRUE (file.getFullPathName().contains ("Dregbox VST"));
    EXPECT_EQ (editorsize::loadPercent (file), 150);

    auto& second = openEditor();
    EXPECT_EQ (second.getBoundsInParent(), juce::Rectangle<int> (750, 1200));

    juce::MemoryBlock stateAfter;
    processor->getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore);
}

TEST_F (EditorFixture, HostScaleAndChosenSizeMultiply)
{
    auto& editor = openEditor();
    Access::chooseSize (editor, 75);
    editor.setScaleFactor (2.0f);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (750, 1200));

    Access::chooseSize (editor, 100);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (1000, 1600));
}

namespace
{
    struct SettingsCase
    {
        const char* name;
        std::string contents;
        int expectedPercent;
    };

    const SettingsCase settingsCases[] = {
        { "Written", "# Dregbox VST editor: window size in percent\nsize=75\n", 75 },
        { "WindowsLineEnds", "size=150\r\n", 150 },
        { "LastOneWins", "size=125\nsize=200", 200 },
        { "NotAChoice", "size=300\n", 100 },
        { "NotANumber", "size=big\n", 100 },
        { "Signed", "size=+150\n", 100 },
        { "Spaced", "size = 150\n", 100 },
        { "NoSize", "colour=blue\n", 100 },
        { "Empty", "", 100 },
        { "InvalidUtf8", std::string ("size=\xff\xfe\xc0\n", 9), 100 },
        { "EmbeddedZero",
          std::string ("size=1\0"
                       "50\n",
                       10),
          100 },
        { "Huge", std::string (100000, 'x') + "\nsize=150\n", 100 },
    };

    class SettingsFile : public EditorFixture, public ::testing::WithParamInterface<SettingsCase>
    {
    };
} // namespace

TEST_P (SettingsFile, GivesTheSizeOnlyWhenItHoldsAValidChoice)
{
    const auto file = editorsize::settingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (GetParam().contents.data(), GetParam().contents.size()));

    EXPECT_EQ (editorsize::loadPercent (file), GetParam().expectedPercent);

    const auto s = (float) GetParam().expectedPercent / 100.0f;
    EXPECT_EQ (openEditor().getBoundsInParent(),
               juce::Rectangle<int> (juce::roundToInt (500.0f * s), juce::roundToInt (800.0f * s)));
}

INSTANTIATE_TEST_SUITE_P (Contents, SettingsFile, ::testing::ValuesIn (settingsCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, UnreadableSettingsGiveFullSizeAndAChoiceStillWorks)
{
    // A folder where the file should be: it cannot be read, and it cannot be replaced either.
    const auto file = editorsize::settingsFile();
    ASSERT_TRUE (file.createDirectory());

    auto& editor = openEditor();
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (500, 800));

    Access::chooseSize (editor, 200);
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (1000, 1600));
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (EditorFixture, APipeInPlaceOfTheSettingsFileIsNotWaitedOn)
{
    const auto file = editorsize::settingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (editorsize::loadPercent (file), 100);
    EXPECT_EQ (openEditor().getBoundsInParent(), juce::Rectangle<int> (500, 800));
}

namespace
{
    struct FitCase
    {
        const char* name;
        juce::Rectangle<int> userArea;
        juce::BorderSize<int> frame;
        float hostScale;
        int remembered;
        int opensAt;
        std::vector<int> fitting;
    };

    // The app's window adds its title bar with the Options button and the muted-input banner.
    const juce::BorderSize<int> appFrame (57, 1, 1, 1);

    const FitCase fitCases[] = {
        { "app_on_1600x1200", { 1600, 1200 }, appFrame, 1.0f, 150, 125, { 75, 100, 125 } },
        { "app_on_1600x1200_remembers_200", { 1600, 1200 }, appFrame, 1.0f, 200, 125, { 75, 100, 125 } },
        { "plugin_on_1600x1200", { 1600, 1200 }, {}, 1.0f, 150, 150, { 75, 100, 125, 150 } },
        { "app_on_a_laptop", { 0, 32, 1366, 736 }, appFrame, 1.0f, 100, 75, { 75 } },
        { "nothing_fits", { 640, 480 }, appFrame, 1.0f, 100, 75, {} },
        { "host_scale_counts", { 1920, 1080 }, {}, 2.0f, 100, 75, {} },
        { "no_display_known", {}, appFrame, 1.0f, 200, 200, { 75, 100, 125, 150, 200 } },
    };

    class FittingRule : public ::testing::TestWithParam<FitCase>
    {
    };
} // namespace

TEST_P (FittingRule, OffersTheSizesThatFitAndOpensAtTheLargestOfThem)
{
    const auto& c = GetParam();
    std::vector<int> fitting;
    for (const auto percent : editorsize::choices)
        if (editorsize::fits (percent, c.hostScale, c.frame, c.userArea))
            fitting.push_back (percent);

    EXPECT_EQ (fitting, c.fitting);
    EXPECT_EQ (editorsize::fittingPercent (c.remembered, c.hostScale, c.frame, c.userArea), c.opensAt);
}

INSTANTIATE_TEST_SUITE_P (Screens, FittingRule, ::testing::ValuesIn (fitCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ScaleText, NamesOnlyTheMenuSizesInPlainDigits)
{
    EXPECT_EQ (editorsize::parsePercent ("75"), 75);
    EXPECT_EQ (editorsize::parsePercent ("150"), 150);
    EXPECT_EQ (editorsize::parsePercent ("200"), 200);

    for (const auto* text : { "", "0", "80", "1500", "0150", "150%", " 150", "-75", "1e2", "abc" })
        EXPECT_EQ (editorsize::parsePercent (text), std::nullopt) << text;
}

namespace
{
    juce::MouseEvent clickOn (juce::Component& component, juce::ModifierKeys buttons)
    {
        const juce::Point<float> where (20.0f, 300.0f);
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 where,
                 buttons,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 where,
                 now,
                 1,
                 false };
    }
} // namespace

TEST_F (EditorFixture, RightClickOnTheBackgroundOpensTheMenuAndALeftClickDoesNot)
{
    ignoreXErrors();
    auto& editor = openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);

    editor.mouseDown (clickOn (editor, juce::ModifierKeys::leftButtonModifier));
    deliverPendingMessages();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // The menu opens at once. Delivering messages first could let the menu's own timer close it
    // again: without a window manager the test's window never counts as focused.
    editor.mouseDown (clickOn (editor, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    deliverPendingMessages();
}
