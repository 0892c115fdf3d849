// The wrappers of one plug-in interface found in the program folder, in the order found. Only the
// first is used. Wrappers are destroyed through their own type: most interfaces have no virtual
// destructor.
#pragma once

#include <memory>
#include <vector>

#include "sound/plugin_host/plugin_module.h"

template <class Wrapper>
class PluginRegistry {
public:
    using Interface = typename Wrapper::Interface;

    // Rebuilds the registry: every plug-in file is tried once, a spare wrapper is reused after a
    // failed try. True when at least one wrapper is held afterwards.
    bool EnumeratePlugins() {
        Clear();
        auto spare = std::make_unique<Wrapper>();
        for (const std::string& path : ListPluginFiles()) {
            if (spare->LoadPlugin(path)) {
                items_.push_back(std::move(spare));
                spare = std::make_unique<Wrapper>();
            }
        }
        return !items_.empty();
    }
    Interface* Front() const { return At(0); }
    Interface* At(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    Wrapper* WrapperAt(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    size_t Count() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<Wrapper>> items_;
};
