#pragma once
// A property-list dictionary, read from and written to the device's own format (XML or
// binary) through libplist, which stays behind this header. Whatever a file holds, reading
// it never stops the program: the library's own readers of strings and keys abort on a NUL
// byte inside one, so texts are read by their length and keys are only ever looked up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PropertyList {
public:
    // An empty dictionary.
    PropertyList();
    // The dictionary `bytes` hold; absent when they hold no property list, or one whose
    // top object is not a dictionary.
    static std::optional<PropertyList> dictionaryFromBytes(std::string_view bytes);

    ~PropertyList();
    // A moved-from list may only be destroyed or assigned to.
    PropertyList(PropertyList&& other) noexcept;
    PropertyList& operator=(PropertyList&& other) noexcept;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;

    // Whether `key` names a value of any kind.
    bool hasKey(const std::string& key) const;
    // Typed reads answer nothing when the key is absent or names another kind of value.
    // A string holding a NUL byte ends there (the library keeps nothing after it).
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<uint64_t> integerForKey(const std::string& key) const;
    std::optional<double> realForKey(const std::string& key) const;
    std::optional<bool> booleanForKey(const std::string& key) const;
    // A string as it is, a number in its shortest decimal form.
    std::optional<std::string> textForKey(const std::string& key) const;

    // A binary file may name one key twice; the library would then change only the first,
    // and the next reader of what was written might find the other. So setting or removing
    // a key drops every entry of that name first.
    void setString(const std::string& key, const std::string& value);
    void setBoolean(const std::string& key, bool value);
    void remove(const std::string& key);

    // The dictionary as an XML property list; absent when the library cannot write it.
    std::optional<std::string> xmlData() const;

private:
    explicit PropertyList(void* dict);
    void* valueFor(const std::string& key) const;

    void* dict_; // libplist's plist_t
};
