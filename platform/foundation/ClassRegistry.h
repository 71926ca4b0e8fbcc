#pragma once
// Classes the platform makes by name, as the device's runtime makes the delegate class named
// to UIApplicationMain. Differs from the device: a class is known by name only once its own
// source file registers it, with the base the platform will ask for:
//
//   static const ClassRegistration<AppDelegate, UIApplicationDelegate> appDelegateClass(
//       "AppDelegate");
//
//   NSStringFromClass<AppDelegate>()                            // "AppDelegate"
//   ClassRegistry::make<UIApplicationDelegate>("AppDelegate")   // a new AppDelegate
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

class ClassRegistry {
public:
    // A new object of the class registered under `name`, seen as `Base`; empty when no class
    // has that name or it was registered with another base.
    template <class Base> static std::shared_ptr<Base> make(const std::string& name) {
        auto maker = makerFor(name, typeid(Base));
        return maker ? std::static_pointer_cast<Base>(maker()) : nullptr;
    }
    template <class Base> static bool canMake(const std::string& name) {
        return makerFor(name, typeid(Base)) != nullptr;
    }
    // The name `type` was registered under; else its C++ name, which makes nothing.
    static std::string nameOf(const std::type_info& type);

    // Answers false (and keeps the first) when the name is taken.
    static bool add(const std::string& name, const std::type_info& type, const std::type_info& base,
                    std::function<std::shared_ptr<void>()> make);

private:
    static std::function<std::shared_ptr<void>()> makerFor(const std::string& name,
                                                           const std::type_info& base);
};

template <class T, class Base> struct ClassRegistration {
    static_assert(std::is_base_of_v<Base, T>, "a class is registered with one of its bases");
    explicit ClassRegistration(const std::string& name) {
        // Stored as a Base pointer, so that make<Base> finds the Base part of the object.
        ClassRegistry::add(name, typeid(T), typeid(Base), [] {
            return std::static_pointer_cast<void>(std::shared_ptr<Base>(std::make_shared<T>()));
        });
    }
};

template <class T> std::string NSStringFromClass() {
    return ClassRegistry::nameOf(typeid(T));
}
