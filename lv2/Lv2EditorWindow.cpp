#include "lv2/Lv2EditorWindow.h"

namespace dregbox::lv2
{
    Lv2EditorWindow::Lv2EditorWindow (juce::AudioProcessor& processor)
        : editor (processor.createEditorIfNeeded())
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        fitEditor();
    }

    Lv2EditorWindow::~Lv2EditorWindow() = default;

    void Lv2EditorWindow::childBoundsChanged (juce::Component*)
    {
        fitEditor();
    }

    void Lv2EditorWindow::fitEditor()
    {
        const auto bounds = editor->getBoundsInParent();

        if (bounds.getWidth() == getWidth() && bounds.getHeight() == getHeight())
            return;

        setSize (bounds.getWidth(), bounds.getHeight());

        if (onSizeChange != nullptr)
            onSizeChange (getWidth(), getHeight());
    }
} // namespace dregbox::lv2
