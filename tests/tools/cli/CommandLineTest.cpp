/*
 * Checks cli::parseCommandLine against one option table: both spellings of value options, repeated
 * and short flags, positional arguments and "--", value options that swallow the next argument,
 * the exact error text, and the shape of versionLine. Each table-driven case runs under
 * SCOPED_TRACE, so a failure names the arguments that caused it.
 */
#include "tools/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using cli::Arity;
using cli::parseCommandLine;

namespace {

// Only help has a short spelling, so -h is the one short option the cases can use.
const std::vector<cli::Option> kOptions = {{"port", Arity::Value},
                                           {"db", Arity::Value},
                                           {"log", Arity::Flag},
                                           {"help", Arity::Flag, 'h'},
                                           {"script", Arity::Value}};

// Joins the arguments with single spaces for the trace message; a case with no arguments gives an
// empty string.
std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) {
        out += (out.empty() ? "" : " ") + a;
    }
    return out;
}

TEST(CommandLine, ValuesTakeEitherSpellingAndFlagsStandAlone) {
    struct Case {
        std::vector<std::string> args;
        std::string port;
    };
    const Case cases[] = {
        {{"--port", "8642"}, "8642"},
        {{"--port=8642"}, "8642"},
        {{"--port="}, ""},                        // an empty value is the program's to refuse
        {{"--port", "1", "--port=2"}, "2"},       // the last one given wins
        {{"--port=a=b"}, "a=b"},                  // only the first "=" separates
        {{"--port", "1", "--", "--port=2"}, "1"}, // after "--" it is an argument
        {{"--port", "--"}, "--"},                 // a value, not the end of the options
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        auto line = parseCommandLine(c.args, kOptions);
        ASSERT_TRUE(line.ok()) << line.error;
        EXPECT_EQ(line.value("port"), c.port);
        // db is never given in these cases, so value must answer nullopt and not an empty string.
        EXPECT_FALSE(line.value("db"));
    }
    auto flags = parseCommandLine({"--log", "-h", "--log"}, kOptions); // repeated: still set
    ASSERT_TRUE(flags.ok()) << flags.error;
    EXPECT_TRUE(flags.has("log"));
    EXPECT_TRUE(flags.has("help"));
    EXPECT_FALSE(flags.has("port"));
}

TEST(CommandLine, PositionalArgumentsKeepTheirOrder) {
    // The "-" and "-3" tokens stay positional, and so do "--log" and "-h" after "--", which is why
    // log is not set.
    auto line =
        parseCommandLine({"set", "--db", "x.db", "KEY", "-", "-3", "--", "--log", "-h"}, kOptions);
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.positional, (std::vector<std::string>{"set", "KEY", "-", "-3", "--log", "-h"}));
    EXPECT_EQ(line.value("db"), "x.db");
    EXPECT_FALSE(line.has("log"));
}

TEST(CommandLine, AValueOptionTakesTheNextArgumentAsItStands) {
    // "--db" takes "--log" as its value, so the log flag is never seen.
    auto line = parseCommandLine({"--script", "-", "--db", "--log"}, kOptions);
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.value("script"), "-");
    EXPECT_EQ(line.value("db"), "--log");
    EXPECT_FALSE(line.has("log"));
}

TEST(CommandLine, ErrorsNameTheOptionAtFault) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // "-hh" fails because a short option must be exactly two characters. "---port" is looked up
    // under the long name "-port". The last case shows that parsing stops at the first unknown
    // option.
    const Case cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--bogus=1"}, "unknown option: --bogus=1"},
        {{"-x"}, "unknown option: -x"},
        {{"-hh"}, "unknown option: -hh"},
        {{"---port", "1"}, "unknown option: ---port"},
        {{"--port"}, "--port needs a value"},
        {{"--log", "--db"}, "--db needs a value"},
        {{"--log=yes"}, "--log takes no value"},
        {{"--help="}, "--help takes no value"},
        {{"--port", "1", "--bogus", "--also-bad"}, "unknown option: --bogus"}, // the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        auto line = parseCommandLine(c.args, kOptions);
        EXPECT_FALSE(line.ok());
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(CommandLine, VersionLineNamesTheProgramAndTheBuildsVersion) {
    // Accepts two or three dot-separated numbers after the program name, and requires the trailing
    // newline.
    EXPECT_TRUE(std::regex_match(cli::versionLine("chimora"),
                                 std::regex("chimora [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
        << cli::versionLine("chimora");
}

} // namespace
