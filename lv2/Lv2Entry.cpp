// The LV2 library's two entry points: the plugin and its UI.

#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Ui.h"

#include <cmath>
#include <cstring>

namespace dregbox::lv2
{
    namespace
    {
        Lv2Plugin& pluginOf (LV2_Handle instance) noexcept
        {
            return *static_cast<Lv2Plugin*> (instance);
        }

        LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*,
                                const LV2_Feature* const* features)
        {
            if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
                return nullptr;

            return new Lv2Plugin (sampleRate, features);
        }

        void connectPort (LV2_Handle instance, uint32_t port, void* data)
        {
            pluginOf (instance).connectPort (port, data);
        }

        void activate (LV2_Handle instance)
        {
            pluginOf (instance).activate();
        }

        void run (LV2_Handle instance, uint32_t numFrames)
        {
            pluginOf (instance).run (numFrames);
        }

        void cleanup (LV2_Handle instance)
        {
            delete static_cast<Lv2Plugin*> (instance);
        }

        LV2_State_Status save (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                               uint32_t, const LV2_Feature* const*)
        {
            return pluginOf (instance).store (store, handle);
        }

        LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                                  LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
        {
            return pluginOf (instance).retrieve (retrieve, handle);
        }

        const void* extensionData (const char* uri)
        {
            static const LV2_State_Interface stateInterface { save, restore };
            return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
        }

        const LV2_Descriptor descriptor { JucePlugin_LV2URI, instantiate, connectPort,  activate, run,
                                          nullptr,           cleanup,     extensionData };
    } // namespace
} // namespace dregbox::lv2

extern "C"
{
    LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
    {
        return index == 0 ? &dregbox::lv2::descriptor : nullptr;
    }

    LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
    {
        return index == 0 ? &dregbox::lv2::uiDescriptor() : nullptr;
    }
}
