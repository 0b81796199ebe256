/*
 * A minimal lilv-based LV2 host, with one plugin per host. Each host loads the bundle into its own
 * world, then instantiates the plugin at 48 kHz. It supplies URID map and unmap plus an options
 * list that advertises a 256-frame maximum block, connects every port to a buffer it owns, and
 * activates the plugin. Tests write control values, call run() to process 256 frames, and read
 * results back. pluginValues reads the plugin's saved state text, decodes it and parses the
 * parameter XML. State is saved and restored under a single key formed from the plugin URI.
 * instantiatesAt uses a separate, throwaway world to probe sample rates.
 */
#include "tests/plugins/Lv2TestHost.h"

#include "processor/PluginProcessor.h"
#include "processor/StateText.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dregbox::plugintest
{
    namespace
    {
        // Hands out one number per URI, as a host's URID map does.
        class UridMap
        {
        public:
            LV2_URID map (const char* uri)
            {
                // Ids start at 1 because 0 is not a valid URID. The first URI maps to 1 and the
                // second to 2, and a repeated URI returns its existing id without inserting
                // anything.
                const auto [position, inserted] = ids.emplace (uri, (LV2_URID) uris.size() + 1);

                if (inserted)
                    uris.emplace_back (uri);

                return position->second;
            }

            const char* unmap (LV2_URID id) const
            {
                // Returns nullptr for 0 and for any id that was never handed out.
                return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
            }

            // The C callbacks reach this object through the stored this pointer, so a UridMap must
            // stay where it was constructed.
            LV2_URID_Map mapData { this, [] (LV2_URID_Map_Handle handle, const char* uri) {
                                      return static_cast<UridMap*> (handle)->map (uri);
                                  } };
            LV2_URID_Unmap unmapData { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID id) {
                                          return static_cast<UridMap*> (handle)->unmap (id);
                                      } };

        private:
            std::map<std::string, LV2_URID> ids;
            std::deque<std::string> uris; // a deque keeps the strings in place as it grows
        };

        struct NodeDeleter
        {
            void operator() (LilvNode* node) const { lilv_node_free (node); }
        };

        using Node = std::unique_ptr<LilvNode, NodeDeleter>;
    } // namespace

    // Members are initialised in declaration order: urids, then options that use the map, then the
    // features that point at both, then the world. The constructor body therefore runs with all of
    // them ready.
    struct Lv2TestHost::Impl
    {
        static constexpr uint32_t blockSize = 256;

        Impl (const juce::File& bundle, const juce::String& pluginUri)
        {
            // lilv expects a bundle URI that ends with a slash, so one is appended to the file
            // URL.
            const Node bundleUri { lilv_new_uri (world,
                                                 (juce::URL (bundle).toString (false) + "/").toRawUTF8()) };
            lilv_world_load_bundle (world, bundleUri.get());

            const Node uri { lilv_new_uri (world, pluginUri.toRawUTF8()) };
            // The plugin object belongs to the world, which frees it in lilv_world_free.
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());

            if (plugin == nullptr)
            {
                ADD_FAILURE() << "lilv finds no plugin " << pluginUri << " in " << bundle.getFullPathName();
                return;
            }

            // When either lookup fails, the instance stays null, isRunning reports false, and the
            // destructor skips the instance.
            instance = lilv_plugin_instantiate (plugin, 48000.0, features.data());

            if (instance == nullptr)
            {
                ADD_FAILURE() << "lilv cannot instantiate " << pluginUri;
                return;
            }

            // Ports are connected before activation, so the first run never sees an unconnected
            // port.
            connectPorts();
            lilv_instance_activate (instance);
        }

        ~Impl()
        {
            if (instance != nullptr)
            {
                // The instance is deactivated and freed before the world, because its plugin data
                // comes from the world.
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }

            lilv_world_free (world);
        }

        bool is (const LilvPort* port, const char* classUri) const
        {
            // A class node is created and freed on every call.
            const Node portClass { lilv_new_uri (world, classUri) };
            return lilv_port_is_a (plugin, port, portClass.get());
        }

        void connectPorts()
        {
            const auto numPorts = lilv_plugin_get_num_ports (plugin);
            // Every port gets both a control slot and an audio buffer, but only the one matching
            // its class is connected. Defaults are written into the control slots, while minimum
            // and maximum are not asked for.
            controls.resize (numPorts);
            audio.resize (numPorts, std::vector<float> (blockSize, 0.0f));
            lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());

            for (uint32_t index = 0; index < numPorts; ++index)
            {
                const auto* port = lilv_plugin_get_port_by_index (plugin, index);

                if (is (port, LV2_CORE__AudioPort))
                    lilv_instance_connect_port (instance, index, audio[index].data());
                else if (is (port, LV2_CORE__ControlPort))
                    lilv_instance_connect_port (instance, index, &controls[index]);
                else
                    ADD_FAILURE() << "port " << index << " is neither audio nor control";
            }
        }

        int indexOf (const juce::String& symbol) const
        {
            const Node node { lilv_new_string (world, symbol.toRawUTF8()) };
            const auto* port = lilv_plugin_get_port_by_symbol (plugin, node.get());
            // An unknown symbol gives -1, which callers must check before using it as an index.
            return port != nullptr ? (int) lilv_port_get_index (plugin, port) : -1;
        }

        // Calls the function with each preset that applies to the plugin and its label.
        void forEachPreset (const std::function<void (const LilvNode*, const juce::String&)>& function) const
        {
            const Node presetClass { lilv_new_uri (world, LV2_PRESETS__Preset) };
            const Node labelProperty { lilv_new_uri (world, LILV_NS_RDFS "label") };
            // Each preset is loaded into the world before its rdfs label is read; a preset without
            // a label gets an empty string.
            auto* presets = lilv_plugin_get_related (plugin, presetClass.get());

            LILV_FOREACH (nodes, iterator, presets)
            {
                const auto* preset = lilv_nodes_get (presets, iterator);
                lilv_world_load_resource (world, preset);
                const Node label { lilv_world_get (world, preset, labelProperty.get(), nullptr) };
                function (preset,
                          label != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (label.get())) : "");
            }

            lilv_nodes_free (presets);
        }

        static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size,
                                  uint32_t type)
        {
            auto& impl = *static_cast<Impl*> (self);
            const auto index = impl.indexOf (symbol);

            // The float type is looked up in the same URID map the state was created with, so the
            // ids compare directly.
            if (index < 0 || size != sizeof (float) || type != impl.urids.map (LV2_ATOM__Float))
            {
                ADD_FAILURE() << "a preset sets " << symbol << " to something other than a float";
                return;
            }

            // The value lands in the connected control slot, which the plugin reads on its next
            // run.
            std::memcpy (&impl.controls[(size_t) index], value, sizeof (float));
        }

        const LV2_State_Interface& stateInterface() const
        {
            return *static_cast<const LV2_State_Interface*> (
                lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        }

        juce::String stateKey() const
        {
            // The state key is the plugin URI followed by ":StateString"; both saving and
            // restoring use it.
            return juce::String (lilv_node_as_uri (lilv_plugin_get_uri (plugin))) + ":StateString";
        }

        UridMap urids;

        // This is a member, so the option's value pointer stays valid for as long as the instance
        // lives.
        int32_t maxBlockLength = (int32_t) blockSize;
        // The all-zero entry with a null value ends the options list.
        const std::array<LV2_Options_Option, 2> options { { { LV2_OPTIONS_INSTANCE,
                                                              0,
                                                              urids.map (LV2_BUF_SIZE__maxBlockLength),
                                                              sizeof (int32_t),
                                                              urids.map (LV2_ATOM__Int),
                                                              &maxBlockLength },
                                                            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } } };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.mapData };
        const LV2_Feature unmapFeature { LV2_URID__unmap, &urids.unmapData };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options,
                                           const_cast<LV2_Options_Option*> (options.data()) };
        // The feature list passed to lilv must end with nullptr.
        const std::array<const LV2_Feature*, 4> features { &mapFeature,
                                                           &unmapFeature,
                                                           &optionsFeature,
                                                           nullptr };

        LilvWorld* const world = lilv_world_new();
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;

        std::vector<float> controls;
        std::vector<std::vector<float>> audio;
    };

    Lv2TestHost::Lv2TestHost (const juce::File& bundle, const juce::String& pluginUri)
        : impl (std::make_unique<Impl> (bundle, pluginUri))
    {
    }

    Lv2TestHost::~Lv2TestHost() = default;

    bool Lv2TestHost::isRunning() const noexcept
    {
        return impl->instance != nullptr;
    }

    bool Lv2TestHost::instantiatesAt (const juce::File& bundle, const juce::String& pluginUri,
                                      double sampleRate)
    {
        // A fresh world keeps each probe separate from any other host.
        auto* world = lilv_world_new();
        bool instantiated = false;

        {
            // Nodes are created inside the inner scope, so they are freed before the world they
            // belong to.
            const Node bundleUri { lilv_new_uri (world,
                                                 (juce::URL (bundle).toString (false) + "/").toRawUTF8()) };
            lilv_world_load_bundle (world, bundleUri.get());
            const Node uri { lilv_new_uri (world, pluginUri.toRawUTF8()) };
            const Node audioPort { lilv_new_uri (world, LV2_CORE__AudioPort) };
            const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());

            UridMap urids;
            const LV2_Feature mapFeature { LV2_URID__map, &urids.mapData };
            // Only URID map is offered here, without the options list.
            const std::array<const LV2_Feature*, 2> features { &mapFeature, nullptr };
            auto* instance =
                plugin != nullptr ? lilv_plugin_instantiate (plugin, sampleRate, features.data()) : nullptr;

            if (instance != nullptr)
            {
                // Controls at their defaults, audio in place, one odd-sized block.
                const auto numPorts = lilv_plugin_get_num_ports (plugin);
                std::vector<float> controls (numPorts);
                // One 1000-sample buffer, filled with 0.25, is shared by every audio port. The run
                // uses 999 frames, which fits inside it and is deliberately odd-sized.
                std::vector<float> audio (1000, 0.25f);
                lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());

                for (uint32_t index = 0; index < numPorts; ++index)
                {
                    const auto* port = lilv_plugin_get_port_by_index (plugin, index);
                    lilv_instance_connect_port (
                        instance,
                        index,
                        lilv_port_is_a (plugin, port, audioPort.get()) ? audio.data() : &controls[index]);
                }

                lilv_instance_activate (instance);
                lilv_instance_run (instance, 999);
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
                // True only if instantiation succeeded and one block ran.
                instantiated = true;
            }
        }

        lilv_world_free (world);
        return instantiated;
    }

    juce::StringArray Lv2TestHost::presetLabels() const
    {
        juce::StringArray labels;
        impl->forEachPreset ([&labels] (const LilvNode*, const juce::String& label) { labels.add (label); });
        return labels;
    }

    bool Lv2TestHost::loadPreset (const juce::String& label)
    {
        bool loaded = false;

        impl->forEachPreset (
            [this, &label, &loaded] (const LilvNode* preset, const juce::String& presetLabel)
            {
                // Only the first preset with a matching label is restored; later presets with the
                // same label are ignored.
                if (loaded || presetLabel != label)
                    return;

                auto* state = lilv_state_new_from_world (impl->world, &impl->urids.mapData, preset);

                if (state == nullptr)
                    return;

                // Port values from the preset go through setPortValue into the control slots;
                // other state goes to the instance.
                lilv_state_restore (
                    state, impl->instance, Impl::setPortValue, impl.get(), 0, impl->features.data());
                lilv_state_free (state);
                loaded = true;
            });

        return loaded;
    }

    std::vector<Lv2TestHost::ControlPort> Lv2TestHost::controlPorts() const
    {
        auto* world = impl->world;
        const Node unitProperty { lilv_new_uri (world, LV2_UNITS__unit) };
        const Node designationProperty { lilv_new_uri (world, LV2_CORE__designation) };
        const Node toggled { lilv_new_uri (world, LV2_CORE__toggled) };

        std::vector<ControlPort> ports;

        for (uint32_t index = 0; index < lilv_plugin_get_num_ports (impl->plugin); ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (impl->plugin, index);

            // Output control ports are skipped, so the list holds only the inputs the host can
            // set.
            if (! impl->is (port, LV2_CORE__ControlPort) || ! impl->is (port, LV2_CORE__InputPort))
                continue;

            ControlPort control;
            control.symbol = lilv_node_as_string (lilv_port_get_symbol (impl->plugin, port));
            const Node name { lilv_port_get_name (impl->plugin, port) };
            control.name = lilv_node_as_string (name.get());

            LilvNode *defaultNode = nullptr, *minimum = nullptr, *maximum = nullptr;
            lilv_port_get_range (impl->plugin, port, &defaultNode, &minimum, &maximum);
            // These wrappers free the three range nodes when the iteration ends.
            const Node ownedDefault { defaultNode }, ownedMinimum { minimum }, ownedMaximum { maximum };
            control.defaultValue = lilv_node_as_float (defaultNode);
            control.minimum = lilv_node_as_float (minimum);
            control.maximum = lilv_node_as_float (maximum);

            auto* units = lilv_port_get_value (impl->plugin, port, unitProperty.get());
            // Only the first unit and the first designation are kept; a port without one leaves
            // the field empty.
            if (lilv_nodes_size (units) > 0)
                control.unit = lilv_node_as_uri (lilv_nodes_get_first (units));
            lilv_nodes_free (units);

            auto* designations = lilv_port_get_value (impl->plugin, port, designationProperty.get());
            if (lilv_nodes_size (designations) > 0)
                control.designation = lilv_node_as_uri (lilv_nodes_get_first (designations));
            lilv_nodes_free (designations);

            control.toggled = lilv_port_has_property (impl->plugin, port, toggled.get());
            ports.push_back (control);
        }

        return ports;
    }

    float Lv2TestHost::control (const juce::String& symbol) const
    {
        const auto index = impl->indexOf (symbol);
        // An unknown symbol reads as NaN instead of failing the test.
        return index >= 0 ? impl->controls[(size_t) index] : std::numeric_limits<float>::quiet_NaN();
    }

    void Lv2TestHost::setControl (const juce::String& symbol, float value)
    {
        const auto index = impl->indexOf (symbol);
        // On an unknown symbol the assertion returns early and no control changes.
        ASSERT_GE (index, 0) << symbol;
        impl->controls[(size_t) index] = value;
    }

    void Lv2TestHost::run()
    {
        // The frame count matches the maxBlockLength advertised in the options.
        lilv_instance_run (impl->instance, Impl::blockSize);
    }

    juce::String Lv2TestHost::savedStateText()
    {
        struct Stored
        {
            LV2_URID key;
            juce::String text;
        } stored { impl->urids.map (impl->stateKey().toRawUTF8()), {} };

        // The store callback keeps only the text stored under the state key, ignores every other
        // key, and always reports success.
        const auto store =
            [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
        {
            auto& into = *static_cast<Stored*> (handle);
            if (key == into.key)
                into.text = juce::String::fromUTF8 (static_cast<const char*> (value), (int) size - 1);
            return LV2_STATE_SUCCESS;
        };

        impl->stateInterface().save (
            lilv_instance_get_handle (impl->instance), store, &stored, 0, impl->features.data());
        return stored.text;
    }

    bool Lv2TestHost::restoreStateText (const juce::String& text)
    {
        struct Retrieved
        {
            LV2_URID key, type;
            std::string text;
        } retrieved { impl->urids.map (impl->stateKey().toRawUTF8()),
                      impl->urids.map (LV2_ATOM__String),
                      text.toStdString() };

        // The retrieve callback answers only the state key, with the text plus its terminator,
        // typed as an atom string; for any other key it returns nullptr, which means absent.
        const auto retrieve = [] (LV2_State_Handle handle,
                                  uint32_t key,
                                  size_t* size,
                                  uint32_t* type,
                                  uint32_t* flags) -> const void*
        {
            auto& from = *static_cast<Retrieved*> (handle);
            if (key != from.key)
                return nullptr;

            *size = from.text.size() + 1;
            *type = from.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return from.text.c_str();
        };

        // Only LV2_STATE_SUCCESS counts as loaded; every other status makes this return false.
        return impl->stateInterface().restore (
                   lilv_instance_get_handle (impl->instance), retrieve, &retrieved, 0, impl->features.data())
               == LV2_STATE_SUCCESS;
    }

    void* Lv2TestHost::instanceHandle() const noexcept
    {
        return lilv_instance_get_handle (impl->instance);
    }

    std::map<juce::String, float> Lv2TestHost::pluginValues()
    {
        std::map<juce::String, float> values;
        // Values come from the state the plugin saves, not from the control slots, so they show
        // what the plugin itself holds.
        const auto block = decodeStateText (savedStateText());

        if (! block.has_value())
        {
            ADD_FAILURE() << "the plugin saved no state text";
            return values;
        }

        // XML that fails to read yields an empty map without a failure; each PARAM child supplies
        // one id and its value.
        if (const auto xml =
                DregboxVSTAudioProcessor::readStateXml (block->getData(), (int) block->getSize()))
            for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
                values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");

        return values;
    }
} // namespace dregbox::plugintest
