/*
 * Holds one registry for the whole program that maps each name to its class, base and maker, and
 * each type back to its name. add fills both maps under the mutex. makerFor answers a maker only
 * when the base asked for is the one registered, and nameOf falls back to the demangled C++ name
 * for types never registered.
 */
#include "platform/foundation/ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

struct Entry {
    std::type_index type;
    std::type_index base;
    std::function<std::shared_ptr<void>()> make;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry> byName;
    std::map<std::type_index, std::string> names;
};

// Built on first use: registrations come from static initialisers in any order.
Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

std::string demangled(const std::type_info& type) {
    int status = 0;
    // When demangling fails, the mangled name is used. The buffer comes from malloc and is freed,
    // and free does nothing with a null pointer.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return out;
}

} // namespace

bool ClassRegistry::add(const std::string& name, const std::type_info& type,
                        const std::type_info& base, std::function<std::shared_ptr<void>()> make) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A name that is taken is refused and the first registration is kept. A type registered under
    // a second name keeps its first name in `names`, because emplace never overwrites.
    if (name.empty() || !make || r.byName.count(name) > 0) {
        return false;
    }
    r.byName.emplace(name, Entry{type, base, std::move(make)});
    r.names.emplace(type, name);
    return true;
}

std::string ClassRegistry::nameOf(const std::type_info& type) {
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.names.find(type); it != r.names.end()) {
            return it->second;
        }
    }
    // Demangled after the lock is released, since it needs none of the registry's state.
    return demangled(type);
}

std::function<std::shared_ptr<void>()> ClassRegistry::makerFor(const std::string& name,
                                                               const std::type_info& base) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    // The base must match exactly: asking with any other type, even another base of the same
    // class, finds nothing.
    if (it == r.byName.end() || it->second.base != std::type_index(base)) {
        return nullptr;
    }
    return it->second.make;
}
