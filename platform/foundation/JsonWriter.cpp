/*
 * Writes compact JSON into one growing string. Each value, key and opening bracket first calls
 * separate, which consults a stack holding one flag per open array or object. The first item in a
 * container gets no comma, later items get one, and the value right after a key gets none. Callers
 * must pair each begin with an end and follow each key with exactly one value.
 */
#include "platform/foundation/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

// Shortest text that reads back as the same number.
template <class Number> void appendDecimal(std::string& out, Number number) {
    char buf[64];
    // For a double with no format given, this picks the shortest text that reads back exactly. For
    // integers it writes plain digits, which fit well within 64 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, number);
    out.append(buf, r.ptr);
}

} // namespace

void JsonWriter::appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string JsonWriter::quoted(std::string_view text) {
    std::string out;
    appendString(out, text);
    return out;
}

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // With no container open, top-level values get no comma between them.
    if (!hasItems_.empty()) {
        if (hasItems_.back()) {
            out_ += ',';
        }
        hasItems_.back() = true;
    }
}

void JsonWriter::open(char bracket) {
    separate();
    out_ += bracket;
    hasItems_.push_back(false);
}

void JsonWriter::close(char bracket) {
    // Pops only when a container is open, so an unmatched end still writes its bracket and leaves
    // the stack as it is.
    if (!hasItems_.empty()) {
        hasItems_.pop_back();
    }
    out_ += bracket;
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendString(out_, name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    appendString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    if (!std::isfinite(number)) {
        return null();
    }
    // Whole numbers in the range where doubles count every unit are written as integers.
    if (number == std::trunc(number) && std::fabs(number) < 1e15) {
        // Example: 42.0 writes "42" and -0.0 writes "0". 1e15 fails the bound and goes through
        // appendDecimal instead.
        return integer(static_cast<int64_t>(number));
    }
    separate();
    appendDecimal(out_, number);
    return *this;
}

JsonWriter& JsonWriter::integer(int64_t number) {
    separate();
    appendDecimal(out_, number);
    return *this;
}

JsonWriter& JsonWriter::unsignedInteger(uint64_t number) {
    separate();
    appendDecimal(out_, number);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}
