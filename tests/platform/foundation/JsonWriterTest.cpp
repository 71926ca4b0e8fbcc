/*
 * Tests a JSON text builder whose calls chain. Begin and end calls open and close objects and
 * arrays, key and member name entries, and value, null and quoted write values, with the writer
 * placing the commas. Results are also read back through Json::parse to show they are valid JSON.
 */
#include "platform/foundation/JsonWriter.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(JsonWriter, MembersAndItemsStandInWrittenOrderWithCommasBetween) {
    JsonWriter w;
    w.beginObject()
        .member("hasMore", true)
        .member("updateTime", int64_t{1735689600})
        .key("items")
        .beginArray();
    // The array's objects come from separate statements on the same writer, so it must track that
    // a comma is due before the second one.
    for (int id : {7, 9}) {
        w.beginObject().member("id", id).member("name", "t" + std::to_string(id)).endObject();
    }
    w.endArray().key("empty").beginObject().endObject().key("none").beginArray().endArray();
    // null() writes the literal null as the value for the pending key.
    w.key("nothing").null().endObject();
    EXPECT_EQ(w.text(), R"({"hasMore":true,"updateTime":1735689600,"items":[{"id":7,"name":"t7"},)"
                        R"({"id":9,"name":"t9"}],"empty":{},"none":[],"nothing":null})");
    EXPECT_TRUE(Json::parse(w.text()));
}

TEST(JsonWriter, NumbersKeepTheirDigits) {
    struct Case {
        JsonWriter written;
        const char* text;
    };
    const Case cases[] = {
        {JsonWriter().value(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
        {JsonWriter().value(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {JsonWriter().value(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {JsonWriter().value(int32_t{-42}), "-42"},
        {JsonWriter().value(12.0), "12"},
        {JsonWriter().value(53.7), "53.7"},
        {JsonWriter().value(-0.25), "-0.25"},
        {JsonWriter().value(1e300), "1e+300"},
        {JsonWriter().value(std::numeric_limits<double>::infinity()), "null"},
        {JsonWriter().value(std::numeric_limits<double>::quiet_NaN()), "null"},
        {JsonWriter().value(false), "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.written.text(), c.text);
    }
}

TEST(JsonWriter, StringsEscapeWhatJsonCannotCarryAndKeepUtf8) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"默认.caf", "\"默认.caf\""},
        {"say \"hi\" \\ /", R"("say \"hi\" \\ /")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::quoted(c.in), c.out) << c.in;
        auto back = Json::parse(JsonWriter::quoted(c.in));
        ASSERT_TRUE(back) << c.out;
        // Parsing the quoted form gives back the original input.
        EXPECT_EQ(back->asString(), c.in);
    }
    // Keys are escaped like values.
    EXPECT_EQ(JsonWriter().beginObject().member("a\"b", 1).endObject().text(), R"({"a\"b":1})");
}

} // namespace
