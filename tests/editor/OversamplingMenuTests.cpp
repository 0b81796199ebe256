/*
 * Checks the panel menu's two oversampling submenus: their item texts, which item carries the
 * tick, and that each submenu's actions set only their own factor on the processor. readSubMenu
 * copies texts, ticks and actions out of a freshly built menu. A test can therefore run an action
 * later, even after its editor is destroyed.
 */
#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
    using Access = DregboxEditorTestAccess;

    // Texts in menu order, the ticked texts, and actions keyed by text. A repeated text would keep
    // only its last action.
    struct SubMenu
    {
        juce::StringArray texts;
        juce::StringArray ticked;
        std::map<juce::String, std::function<void()>> actions;
    };

    // The panel menu's submenu with the given name, read item by item.
    SubMenu readSubMenu (const juce::PopupMenu& menu, const juce::String& name)
    {
        SubMenu result;

        for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
        {
            // Skips top-level items with a different text or no submenu. If nothing matches, the
            // result stays empty.
            if (top.getItem().text != name || top.getItem().subMenu == nullptr)
                continue;

            for (juce::PopupMenu::MenuItemIterator item (*top.getItem().subMenu); item.next();)
            {
                result.texts.add (item.getItem().text);
                // The stored action may be an empty std::function, and calling that throws
                // std::bad_function_call.
                result.actions[item.getItem().text] = item.getItem().action;

                if (item.getItem().isTicked)
                    result.ticked.add (item.getItem().text);
            }
        }

        return result;
    }

    // Replaces each "x" in the expected factor texts below.
    const juce::String times (juce::CharPointer_UTF8 ("\xc3\x97"));
} // namespace

// Before any choice, Off and Same are ticked. Choosing 4 live and 16 offline must set each factor
// independently, and a rebuilt menu must move both ticks.
TEST_F (EditorFixture, PanelMenuSetsBothOversamplingFactorsWithATickOnEach)
{
    auto& editor = openEditor();

    auto live = readSubMenu (Access::sizeMenu (editor), "Oversampling");
    auto offline = readSubMenu (Access::sizeMenu (editor), "When rendering offline");
    EXPECT_EQ (live.texts.joinIntoString (","), juce::String ("Off,2x,4x,8x,16x").replace ("x", times));
    EXPECT_EQ (offline.texts.joinIntoString (","), juce::String ("Same,4x,8x,16x").replace ("x", times));
    EXPECT_EQ (live.ticked, juce::StringArray ("Off"));
    EXPECT_EQ (offline.ticked, juce::StringArray ("Same"));

    live.actions["4" + times]();
    EXPECT_EQ (processor->getLiveOversampling(), 4);
    offline.actions["16" + times]();
    // The offline action must leave the live factor at 4.
    EXPECT_EQ (processor->getLiveOversampling(), 4);
    EXPECT_EQ (processor->getOfflineOversampling(), 16);

    EXPECT_EQ (readSubMenu (Access::sizeMenu (editor), "Oversampling").ticked,
               juce::StringArray ("4" + times));
    EXPECT_EQ (readSubMenu (Access::sizeMenu (editor), "When rendering offline").ticked,
               juce::StringArray ("16" + times));

    // An item chosen after its editor has gone does nothing.
    auto stale = readSubMenu (Access::sizeMenu (editor), "Oversampling");
    // Destroys the editor but keeps the processor. The action copied before this must then leave
    // live oversampling at 4.
    openedEditor.reset();
    stale.actions["Off"]();
    EXPECT_EQ (processor->getLiveOversampling(), 4);
}
