/*
 * Exercises an option parser built from two lists: names that take a value and names that are
 * plain flags. parse turns an argument vector into a result, and the tests read its ok(), error,
 * has, value, operands and arguments members. Anything that is not a known option is kept as an
 * operand, in order.
 */
#include "platform/foundation/CommandLineOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first list holds options that need a value; the second holds flags that take none.
const CommandLineOptions kOptions({"--port", "--db"}, {"--log", "-h"});

TEST(CommandLineOptions, ValuesComeAfterTheNameOrAfterAnEqualsSign) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--port", "80"}, std::vector<std::string>{"--port=80"}}) {
        const auto r = kOptions.parse(args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.value("--port"), "80") << args.size();
    }
    // Only the first "=" splits; an empty value is a value; the next argument is taken whole.
    EXPECT_EQ(kOptions.parse({"--db=a=b"}).value("--db"), "a=b");
    EXPECT_EQ(kOptions.parse({"--db="}).value("--db"), "");
    // The next argument is taken as the value even though it looks like an option.
    EXPECT_EQ(kOptions.parse({"--db", "--log"}).value("--db"), "--log");
}

TEST(CommandLineOptions, FlagsOperandsAndOrderAreKept) {
    const auto r = kOptions.parse(
        {"add", "-h", "tone.caf", "--log", "--port", "1", "-", "--", "-5", "--port", "2"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.has("--log"));
    EXPECT_TRUE(r.has("-h"));
    EXPECT_FALSE(r.has("--db"));
    EXPECT_EQ(r.value("--db"), std::nullopt);
    EXPECT_EQ(r.value("--log"), std::nullopt);
    EXPECT_EQ(r.value("--port"), "2");
    EXPECT_EQ(r.operands(), (std::vector<std::string>{"add", "tone.caf", "-", "--", "-5"}));
    ASSERT_EQ(r.arguments.size(), 9u);
    EXPECT_EQ(r.arguments[1].name, "-h");
    EXPECT_EQ(r.arguments[4].name, "--port");
}

TEST(CommandLineOptions, RefusesWhatItCannotRead) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},  {{"--bogus=1"}, "unknown option: --bogus=1"},
        {{"x", "--port"}, "--port needs a value"}, {{"--log=yes"}, "--log takes no value"},
        {{"--log="}, "--log takes no value"},
    };
    for (const auto& [args, error] : cases) {
        const auto r = kOptions.parse(args);
        EXPECT_FALSE(r.ok()) << args.front();
        EXPECT_EQ(r.error, error);
    }
    // An empty argument list parses cleanly.
    EXPECT_TRUE(kOptions.parse({}).ok());
}

} // namespace
