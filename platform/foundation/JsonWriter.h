#pragma once
// Compact JSON text written as it goes: members stand in the order they are written, whole
// numbers keep every digit, and strings are escaped one way everywhere (Json::serialize
// and the catalogue service's replies both write through here).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The next value is this member's.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag);
    // Infinities and NaN, which JSON cannot hold, are written as null.
    JsonWriter& value(double number);
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& value(T number) {
        if constexpr (std::is_signed_v<T>) {
            return integer(static_cast<int64_t>(number));
        } else {
            return unsignedInteger(static_cast<uint64_t>(number));
        }
    }
    JsonWriter& null();

    template <class T> JsonWriter& member(std::string_view name, const T& v) {
        return key(name).value(v);
    }

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

    // `text` as a JSON string, quotes included: UTF-8 stays as it is, quotes, backslashes
    // and control characters are escaped.
    static void appendString(std::string& out, std::string_view text);
    static std::string quoted(std::string_view text);

private:
    JsonWriter& integer(int64_t number);
    JsonWriter& unsignedInteger(uint64_t number);
    // Puts the comma between items; a member's value follows its key directly.
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string out_;
    std::vector<bool> hasItems_; // per open array or object
    bool afterKey_ = false;
};
