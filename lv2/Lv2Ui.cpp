#include "lv2/Lv2Ui.h"

#include "lv2/Lv2EditorWindow.h"
#include "lv2/Lv2Features.h"
#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2WindowHints.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>

namespace dregbox::lv2
{
    namespace
    {
        class Lv2Ui final : private juce::AudioProcessorListener
        {
        public:
            Lv2Ui (juce::AudioProcessor& processorToEdit, LV2UI_Write_Function writeFunction,
                   LV2UI_Controller controllerOfHost, void* parentWindow, const LV2UI_Resize* resizeFeature)
                : processor (processorToEdit)
                , write (writeFunction)
                , controller (controllerOfHost)
                , resize (resizeFeature)
            {
                // Resizable to the framework, which then leaves the size hints to declareFixedSize:
                // its own would keep an old size as the minimum, and the editor could never shrink.
                window.addToDesktop (juce::ComponentPeer::windowIsResizable, parentWindow);
                window.setVisible (true);
                window.onSizeChange = [this] (int width, int height) { tellHostSize (width, height); };
                tellHostSize (window.getWidth(), window.getHeight());

                processor.addListener (this);

                // A restored state may hold values that the host's controls do not show yet.
                for (int index = 0; index < processor.getParameters().size(); ++index)
                    writeControl (index);
            }

            ~Lv2Ui() override { processor.removeListener (this); }

            LV2UI_Widget widget() const noexcept
            {
                return reinterpret_cast<LV2UI_Widget> (window.getWindowHandle());
            }

            void idle() { messageLoop.dispatchPendingMessages(); }

        private:
            void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
            {
                // A change from the editor, a preset or a state load reaches the host's control.
                // One that came from a control arrives on the audio thread, and the host has it.
                if (juce::MessageManager::existsAndIsCurrentThread())
                    writeControl (index);
            }

            void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

            void writeControl (int index)
            {
                if (write == nullptr)
                    return;

                const auto* parameter =
                    static_cast<const juce::RangedAudioParameter*> (processor.getParameters()[index]);
                const auto value = parameter->convertFrom0to1 (parameter->getValue());
                write (controller, (uint32_t) index, sizeof (float), 0, &value);
            }

            void tellHostSize (int width, int height)
            {
                declareFixedSize (window);

                if (resize != nullptr)
                    resize->ui_resize (resize->handle, width, height);
            }

            // First, so that this thread is the message thread before the editor exists, and
            // stays so until the editor is gone.
            HostDrivenMessageLoop messageLoop;

            juce::AudioProcessor& processor;
            LV2UI_Write_Function write;
            LV2UI_Controller controller;
            const LV2UI_Resize* resize;
            Lv2EditorWindow window { processor };

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Ui)
        };

        LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*,
                                  LV2UI_Write_Function writeFunction, LV2UI_Controller controller,
                                  LV2UI_Widget* widget, const LV2_Feature* const* features)
        {
            auto* plugin =
                static_cast<Lv2Plugin*> (const_cast<void*> (findFeature (features, LV2_INSTANCE_ACCESS_URI)));
            auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));

            if (plugin == nullptr || parent == nullptr || widget == nullptr)
                return nullptr;

            auto* ui = new Lv2Ui (plugin->getProcessor(),
                                  writeFunction,
                                  controller,
                                  parent,
                                  static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize)));
            *widget = ui->widget();
            return ui;
        }

        void cleanup (LV2UI_Handle ui)
        {
            delete static_cast<Lv2Ui*> (ui);
        }

        int idle (LV2UI_Handle ui)
        {
            static_cast<Lv2Ui*> (ui)->idle();
            return 0;
        }

        const void* extensionData (const char* uri)
        {
            static const LV2UI_Idle_Interface idleInterface { idle };
            return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
        }

        const juce::String uiUri = juce::String (JucePlugin_LV2URI) + ":UI";
    } // namespace

    const LV2UI_Descriptor& uiDescriptor() noexcept
    {
        static const LV2UI_Descriptor descriptor {
            uiUri.toRawUTF8(), instantiate, cleanup, nullptr, extensionData
        };
        return descriptor;
    }
} // namespace dregbox::lv2
