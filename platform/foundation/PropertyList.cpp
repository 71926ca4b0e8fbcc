/*
 * Wraps one libplist dictionary node, which the object owns and frees. Each typed lookup checks
 * the node's type before reading, so a key holding another kind of value reads as absent. Parsing
 * keeps input only when its root is a dictionary. Writes remove every entry of the key before
 * adding one, and output is XML.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Turns the stored void* back into the library's handle type, which the header keeps out of view.
plist_t node(void* p) {
    return static_cast<plist_t>(p);
}

} // namespace

PropertyList::PropertyList() : dict_(plist_new_dict()) {}

PropertyList::PropertyList(void* dict) : dict_(dict) {}

PropertyList::~PropertyList() {
    // dict_ is null only after the move constructor has taken it.
    if (dict_ != nullptr) {
        plist_free(node(dict_));
    }
}

PropertyList::PropertyList(PropertyList&& other) noexcept
    : dict_(std::exchange(other.dict_, nullptr)) {}

PropertyList& PropertyList::operator=(PropertyList&& other) noexcept {
    // Swapping hands this list's old dictionary to `other`, whose destructor frees it.
    std::swap(dict_, other.dict_);
    return *this;
}

std::optional<PropertyList> PropertyList::dictionaryFromBytes(std::string_view bytes) {
    // plist_from_memory takes a 32-bit length, so longer input is refused rather than cut short.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (root == nullptr) {
        return std::nullopt;
    }
    // A valid list whose root is an array or a string is freed here, because only a dictionary is
    // kept.
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return std::nullopt;
    }
    return PropertyList(root);
}

void* PropertyList::valueFor(const std::string& key) const {
    return plist_dict_get_item(node(dict_), key.c_str());
}

bool PropertyList::hasKey(const std::string& key) const {
    return valueFor(key) != nullptr;
}

std::optional<std::string> PropertyList::stringForKey(const std::string& key) const {
    plist_t value = node(valueFor(key));
    if (value == nullptr || plist_get_node_type(value) != PLIST_STRING) {
        return std::nullopt;
    }
    // Not plist_get_string_val, which stops the program on a NUL inside the text.
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(value, &length);
    // The text is cut at the first NUL within the reported length, and a null pointer reads as an
    // empty string.
    return text != nullptr ? std::string(text, strnlen(text, length)) : std::string();
}

std::optional<uint64_t> PropertyList::integerForKey(const std::string& key) const {
    plist_t value = node(valueFor(key));
    if (value == nullptr || plist_get_node_type(value) != PLIST_UINT) {
        return std::nullopt;
    }
    uint64_t number = 0;
    plist_get_uint_val(value, &number);
    return number;
}

std::optional<double> PropertyList::realForKey(const std::string& key) const {
    plist_t value = node(valueFor(key));
    if (value == nullptr || plist_get_node_type(value) != PLIST_REAL) {
        return std::nullopt;
    }
    double number = 0;
    plist_get_real_val(value, &number);
    return number;
}

std::optional<bool> PropertyList::booleanForKey(const std::string& key) const {
    plist_t value = node(valueFor(key));
    if (value == nullptr || plist_get_node_type(value) != PLIST_BOOLEAN) {
        return std::nullopt;
    }
    uint8_t flag = 0;
    plist_get_bool_val(value, &flag);
    return flag != 0;
}

std::optional<std::string> PropertyList::textForKey(const std::string& key) const {
    if (auto text = stringForKey(key)) {
        return text;
    }
    if (auto number = integerForKey(key)) {
        // Printed as unsigned decimal, because the value is read as uint64_t.
        return std::to_string(*number);
    }
    if (auto number = realForKey(key)) {
        char buffer[64];
        // to_chars with no format gives the shortest text that reads back as the same double, so
        // 0.1 becomes "0.1". When it fails, the answer is absent.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *number);
        if (ec == std::errc()) {
            return std::string(buffer, end);
        }
    }
    return std::nullopt;
}

void PropertyList::setString(const std::string& key, const std::string& value) {
    remove(key);
    plist_dict_set_item(node(dict_), key.c_str(), plist_new_string(value.c_str()));
}

void PropertyList::setBoolean(const std::string& key, bool value) {
    remove(key);
    plist_dict_set_item(node(dict_), key.c_str(), plist_new_bool(value ? 1 : 0));
}

void PropertyList::remove(const std::string& key) {
    // Repeats until the lookup finds nothing, so a key named twice in a file loses both entries.
    while (hasKey(key)) {
        plist_dict_remove_item(node(dict_), key.c_str());
    }
}

std::optional<std::string> PropertyList::xmlData() const {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node(dict_), &xml, &length);
    if (xml == nullptr) {
        return std::nullopt;
    }
    std::string bytes(xml, length);
    // The bytes are copied into the string before the library's buffer is released.
    plist_to_xml_free(xml);
    return bytes;
}
