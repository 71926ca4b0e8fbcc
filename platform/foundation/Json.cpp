/*
 * Builds immutable JSON values in two ways: by decoding text with simdjson and converting its DOM
 * into a tree of shared Nodes, or through the static factories. Typed accessors read the values
 * back and answer nothing when the type does not match. A null carries no Node at all. Copies of a
 * Json share one const Node, so a tree never changes after it is built. serialize walks the same
 * tree recursively into a JsonWriter.
 */
#include "platform/foundation/Json.h"

#include "platform/foundation/JsonWriter.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>

struct Json::Node {
    // The alternatives stand in the same order as Json::Type, so type() can turn the held index
    // straight into the enum. Reordering either one breaks every typed read.
    std::variant<std::monostate, bool, double, std::string, Items, Members> value;
};

namespace {

// Depth counts containers only. The root is at 0, and an array or object at depth kMaxDepth fails
// the whole conversion, so at most 64 containers nest, with scalars allowed inside the innermost.
// Any failing child discards the entire value.
std::optional<Json> convert(simdjson::dom::element element, int depth) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return Json::null();
    case element_type::BOOL: {
        bool v = false;
        if (element.get(v)) {
            return std::nullopt;
        }
        return Json::boolean(v);
    }
    case element_type::INT64: {
        int64_t v = 0;
        if (element.get(v)) {
            return std::nullopt;
        }
        // Integers become doubles, so magnitudes above 2^53 lose their lowest digits.
        return Json::number(static_cast<double>(v));
    }
    case element_type::UINT64: {
        uint64_t v = 0;
        if (element.get(v)) {
            return std::nullopt;
        }
        return Json::number(static_cast<double>(v));
    }
    case element_type::DOUBLE: {
        double v = 0;
        if (element.get(v)) {
            return std::nullopt;
        }
        return Json::number(v);
    }
    case element_type::STRING: {
        std::string_view v;
        if (element.get(v)) {
            return std::nullopt;
        }
        return Json::string(std::string(v));
    }
    case element_type::ARRAY: {
        if (depth >= Json::kMaxDepth) {
            return std::nullopt;
        }
        simdjson::dom::array array;
        if (element.get(array)) {
            return std::nullopt;
        }
        Json::Items items;
        items.reserve(array.size());
        for (simdjson::dom::element child : array) {
            auto item = convert(child, depth + 1);
            if (!item) {
                return std::nullopt;
            }
            items.push_back(std::move(*item));
        }
        return Json::array(std::move(items));
    }
    case element_type::OBJECT: {
        if (depth >= Json::kMaxDepth) {
            return std::nullopt;
        }
        simdjson::dom::object object;
        if (element.get(object)) {
            return std::nullopt;
        }
        Json::Members members;
        members.reserve(object.size());
        for (simdjson::dom::key_value_pair field : object) {
            auto value = convert(field.value, depth + 1);
            if (!value) {
                return std::nullopt;
            }
            members.emplace_back(std::string(field.key), std::move(*value));
        }
        return Json::object(std::move(members));
    }
    }
    // Reached only for an element type not handled above; the text then gives no value.
    return std::nullopt;
}

// A decimal number as JSON writes one: -?digits(.digits)?([eE][+-]?digits)?
bool isDecimalText(std::string_view s) {
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
        return i > start;
    };
    // Accepts "12", "-0.5" and "1E+3"; rejects ".5", "1." and "+1".
    if (i < s.size() && s[i] == '-') {
        ++i;
    }
    if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == s.size();
}

} // namespace

Json::Json() = default;

std::optional<Json> Json::parse(std::string_view text) {
    // One parser per thread: decoding happens on the main thread and on network workers.
    thread_local simdjson::dom::parser parser;
    // Copies the text into a buffer carrying the padding that simdjson reads past the end.
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) {
        return std::nullopt;
    }
    return convert(root, 0);
}

Json Json::boolean(bool v) {
    Json j;
    j.node_ = std::make_shared<const Node>(Node{v});
    return j;
}

Json Json::number(double v) {
    Json j;
    j.node_ = std::make_shared<const Node>(Node{v});
    return j;
}

Json Json::string(std::string v) {
    Json j;
    j.node_ = std::make_shared<const Node>(Node{std::move(v)});
    return j;
}

Json Json::array(Items items) {
    Json j;
    j.node_ = std::make_shared<const Node>(Node{std::move(items)});
    return j;
}

Json Json::object(Members members) {
    Json j;
    j.node_ = std::make_shared<const Node>(Node{std::move(members)});
    return j;
}

Json::Type Json::type() const {
    if (!node_) {
        return Type::Null;
    }
    // An empty node_ is the default null value.
    return static_cast<Type>(node_->value.index());
}

std::optional<bool> Json::asBool() const {
    if (type() != Type::Bool) {
        return std::nullopt;
    }
    return std::get<bool>(node_->value);
}

std::optional<std::string> Json::asString() const {
    if (type() != Type::String) {
        return std::nullopt;
    }
    return std::get<std::string>(node_->value);
}

std::optional<double> Json::asNumber() const {
    if (type() == Type::Number) {
        return std::get<double>(node_->value);
    }
    if (type() != Type::String) {
        return std::nullopt;
    }
    const std::string& s = std::get<std::string>(node_->value);
    // Checked first because from_chars alone would also accept text such as "inf" or "nan".
    if (!isDecimalText(s)) {
        return std::nullopt;
    }
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Text that fits the pattern can still fail here, as "1e999" overflows double.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<int64_t> Json::asInteger() const {
    auto v = asNumber();
    // 2^63 is exact in double; every double below it in magnitude truncates into int64.
    if (!v || !std::isfinite(*v) || *v >= 9223372036854775808.0 || *v < -9223372036854775808.0) {
        return std::nullopt;
    }
    // Example: -3.7 gives -3 and 2.9 gives 2.
    return static_cast<int64_t>(std::trunc(*v));
}

const Json* Json::get(std::string_view key) const {
    if (type() != Type::Object) {
        return nullptr;
    }
    // A linear scan in document order, so with duplicate keys the first one wins.
    for (const auto& [k, v] : std::get<Members>(node_->value)) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

const Json::Members& Json::members() const {
    // The static empty containers let non-containers return a reference without allocating.
    static const Members empty;
    return type() == Type::Object ? std::get<Members>(node_->value) : empty;
}

const Json::Items& Json::items() const {
    static const Items empty;
    return type() == Type::Array ? std::get<Items>(node_->value) : empty;
}

namespace {
void write(JsonWriter& out, const Json& j) {
    switch (j.type()) {
    case Json::Type::Null:
        out.null();
        break;
    case Json::Type::Bool:
        out.value(*j.asBool());
        break;
    case Json::Type::Number:
        // Numbers go through JsonWriter::value(double), so 3.0 serializes as "3".
        out.value(*j.asNumber());
        break;
    case Json::Type::String:
        out.value(*j.asString());
        break;
    case Json::Type::Array:
        out.beginArray();
        for (const auto& item : j.items()) {
            write(out, item);
        }
        out.endArray();
        break;
    case Json::Type::Object:
        out.beginObject();
        for (const auto& [key, value] : j.members()) {
            out.key(key);
            write(out, value);
        }
        out.endObject();
        break;
    }
}
} // namespace

std::string Json::serialize() const {
    JsonWriter out;
    write(out, *this);
    return out.take();
}
