/*
 * Tests parseDeviceOptions, languagesForLocale and usageText. Every environment read goes through
 * an injected lookup, so the real environment matters only for TZ, which the ShanghaiTime fixture
 * pins. parseDeviceOptions takes the argument list, an OptionSet (Run or DeviceInit) and the
 * lookup, and returns either options or error text naming the offending option. The tests cover
 * defaults drawn from HOME, XDG_DATA_HOME and the locale variables, each option's value form,
 * values given after an equals sign or as the next argument, refused values, and which options
 * each set accepts.
 */
#include "host/device/DeviceOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using host::DeviceOptionsResult;
using host::OptionSet;
using host::parseDeviceOptions;

namespace {

// The map is copied into the closure. Names not in it give nullopt, so the parser sees only the
// variables a test lists.
host::EnvLookup fakeEnv(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

// HOME is set and LANG names no region, so the device root falls under HOME and the language
// defaults to en.
const host::EnvLookup kPlainEnv = fakeEnv({{"HOME", "/home/u"}, {"LANG", "C.UTF-8"}});

// Pins the zone so that local times convert the same everywhere.
class ShanghaiTime : public ::testing::Test {
protected:
    // The previous TZ is saved so TearDown can restore it, or unset it if there was none. The
    // --now value in EveryOptionIsRead converts to the expected epoch seconds only in this zone.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "Asia/Shanghai", 1);
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }
    std::optional<std::string> saved_;
};

TEST(DeviceOptions, DefaultsComeFromTheEnvironment) {
    auto result = parseDeviceOptions({}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(result.options) << result.error;
    const auto& o = *result.options;
    // Without XDG_DATA_HOME, the root is HOME's .local/share plus chimora/device. The check below
    // shows XDG_DATA_HOME replacing HOME/.local/share.
    EXPECT_EQ(o.deviceRoot, "/home/u/.local/share/chimora/device");
    EXPECT_EQ(o.settings.systemVersion, "8.1");
    EXPECT_EQ(o.settings.preferredLanguages, std::vector<std::string>{"en"});
    EXPECT_EQ(o.settings.screenWidth, 320);
    EXPECT_EQ(o.settings.screenHeight, 568);
    EXPECT_FALSE(o.now);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.settings.serviceBaseURL);
    EXPECT_FALSE(o.script);
    EXPECT_FALSE(o.zoom);
    EXPECT_EQ(o.settings.localeIdentifier, "en_US");

    auto xdg = parseDeviceOptions({}, OptionSet::Run,
                                  fakeEnv({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}));
    ASSERT_TRUE(xdg.options);
    EXPECT_EQ(xdg.options->deviceRoot, "/data/chimora/device");
}

TEST(DeviceOptions, LanguagesFollowTheLocaleName) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK.Big5", "zh-Hant"},
        {"en_US.UTF-8", "en"},
        {"de_DE", "en"},
        {"C", "en"},
        {"", "en"},
        {"zhx_CN", "en"},
    };
    for (const auto& [locale, language] : cases) {
        SCOPED_TRACE(locale);
        // Any encoding after the dot is ignored. zh with CN, SG or no region gives zh-Hans, and zh
        // with TW or HK gives zh-Hant. Anything else, including the "zhx" prefix and an empty
        // name, gives en.
        EXPECT_EQ(host::languagesForLocale(locale), std::vector<std::string>{language});
    }
}

TEST(DeviceOptions, TheRegionFormatFollowsTheEnvironmentThenTheLanguage) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        const char* locale;
    };
    // The cases fix the order of precedence: LC_ALL, then LC_TIME, then LANG. Encoding and @
    // suffixes are stripped. C or POSIX, even under LC_ALL over a regional LANG, falls back to the
    // first language's region. With no environment the result is en_US, --language ja alone gives
    // ja, and --locale overrides the environment.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {}, "de_DE"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8"}}, {}, "fr_FR"},
        {{{"LC_ALL", "sv_SE@euro"}, {"LC_TIME", "fr_FR.UTF-8"}}, {}, "sv_SE"},
        {{{"LANG", "zh_TW.UTF-8"}}, {}, "zh_TW"},
        // C and POSIX name no region: the first language's stands in.
        {{{"LANG", "C.UTF-8"}}, {"--language", "zh-Hans,en"}, "zh_CN"},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, {"--language", "zh-Hant"}, "zh_TW"},
        {{}, {}, "en_US"},
        {{}, {"--language", "ja"}, "ja"},
        {{{"LANG", "de_DE.UTF-8"}}, {"--locale", "it_IT"}, "it_IT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        auto result = parseDeviceOptions(c.args, OptionSet::Run, fakeEnv(c.env));
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_EQ(result.options->settings.localeIdentifier, c.locale);
    }
}

TEST(DeviceOptions, ZoomIsOneOrTwo) {
    auto one = parseDeviceOptions({"--zoom", "1"}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(one.options) << one.error;
    EXPECT_EQ(one.options->zoom, 1);
    auto two = parseDeviceOptions({"--zoom=2"}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(two.options) << two.error;
    EXPECT_EQ(two.options->zoom, 2);
}

TEST_F(ShanghaiTime, EveryOptionIsRead) {
    auto result =
        parseDeviceOptions({"--device-root", "/tmp/dev", "--base-url", "http://127.0.0.1:9000",
                            "--report-url=http://127.0.0.1:9000/report/", "--system-version",
                            "7.1.2", "--language", "zh-Hant,en", "--screen", "375x667", "--now",
                            "2026-05-10T15:00:00", "--headless", "--script", "-"},
                           OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(result.options) << result.error;
    const auto& o = *result.options;
    EXPECT_EQ(o.deviceRoot, "/tmp/dev");
    // The base URL gains a trailing slash; the report URL already has one and is kept as given.
    EXPECT_EQ(o.settings.serviceBaseURL, "http://127.0.0.1:9000/");
    EXPECT_EQ(o.settings.reportURL, "http://127.0.0.1:9000/report/");
    EXPECT_EQ(o.settings.systemVersion, "7.1.2");
    EXPECT_EQ(o.settings.preferredLanguages, (std::vector<std::string>{"zh-Hant", "en"}));
    EXPECT_EQ(o.settings.screenWidth, 375);
    EXPECT_EQ(o.settings.screenHeight, 667);
    // 15:00 in Shanghai (UTC+8) is 07:00 UTC.
    EXPECT_EQ(o.now, 1778396400.0);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
}

TEST(DeviceOptions, BadValuesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* errorMentions;
    };
    // Each error must mention the option at fault. The cases cover missing values, wrong schemes
    // or no host, malformed versions, empty language entries, zero or negative screen sizes,
    // impossible dates and hours, flags given values, a DeviceInit-only option under Run, zooms
    // other than 1 or 2, locales with spaces or empty ones, stray arguments, and single-dash
    // options.
    const Case cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--device-root"}, "--device-root needs a value"},
        {{"--base-url", "ftp://x/"}, "--base-url"},
        {{"--base-url", "http://"}, "--base-url"},
        {{"--report-url", "127.0.0.1:8642"}, "--report-url"},
        {{"--system-version", "eight"}, "--system-version"},
        {{"--system-version", "8."}, "--system-version"},
        {{"--language", "zh-Hans,,en"}, "--language"},
        {{"--language", ""}, "--language"},
        {{"--screen", "320"}, "--screen"},
        {{"--screen", "0x568"}, "--screen"},
        {{"--screen", "320x-5"}, "--screen"},
        {{"--now", "2026-02-30T10:00:00"}, "--now"},
        {{"--now", "2026-05-10T25:00:00"}, "--now"},
        {{"--now", "yesterday"}, "--now"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--messenger"}, "unknown option"},
        {{"--script", ""}, "--script"},
        {{"--zoom", "3"}, "--zoom must be 1 or 2"},
        {{"--zoom", "1.5"}, "--zoom"},
        {{"--zoom"}, "--zoom needs a value"},
        {{"--locale", "de DE"}, "--locale"},
        {{"--locale", ""}, "--locale"},
        {{"stray"}, "unexpected argument: stray"},
        {{"-x"}, "unknown option: -x"},
        {{"--now=2026-05-10T25:00:00"}, "--now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto result = parseDeviceOptions(c.args, OptionSet::Run, kPlainEnv);
        EXPECT_FALSE(result.options);
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
    }
}

TEST(DeviceOptions, DeviceInitTakesOnlyItsOwnOptions) {
    auto ok = parseDeviceOptions({"--messenger", "--legacy-messenger", "--device-root=/d"},
                                 OptionSet::DeviceInit, kPlainEnv);
    ASSERT_TRUE(ok.options) << ok.error;
    // The messenger flags are accepted under DeviceInit, and --headless, an option of the run, is
    // refused there.
    EXPECT_TRUE(ok.options->messenger);
    EXPECT_TRUE(ok.options->legacyMessenger);
    EXPECT_EQ(ok.options->deviceRoot, "/d");

    auto bad = parseDeviceOptions({"--headless"}, OptionSet::DeviceInit, kPlainEnv);
    EXPECT_FALSE(bad.options);
}

TEST(DeviceOptions, VersionIsAFlagOfTheRunOnly) {
    auto run = parseDeviceOptions({"--version"}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(run.options) << run.error;
    EXPECT_TRUE(run.options->version);
    EXPECT_FALSE(parseDeviceOptions({}, OptionSet::Run, kPlainEnv).options->version);
    // Under DeviceInit, --version gives no options at all rather than an unset flag.
    EXPECT_FALSE(parseDeviceOptions({"--version"}, OptionSet::DeviceInit, kPlainEnv).options);
}

TEST(DeviceOptions, HelpIsAnOptionAndUsageNamesEveryOption) {
    auto result = parseDeviceOptions({"--help"}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(result.options);
    EXPECT_TRUE(result.options->help);
    // The usage text must name the options of both sets, the DeviceInit-only messenger flags
    // included.
    const std::string usage = host::usageText();
    for (const char* option :
         {"--device-root", "--base-url", "--report-url", "--system-version", "--language",
          "--locale", "--screen", "--now", "--headless", "--zoom", "--script", "--help",
          "--version", "--messenger", "--legacy-messenger"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(DeviceOptions, VersionIsAnOptionOfTheRunAlone) {
    auto result = parseDeviceOptions({"--version"}, OptionSet::Run, kPlainEnv);
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_TRUE(result.options->version);
    EXPECT_FALSE(result.options->help);
    EXPECT_FALSE(parseDeviceOptions({}, OptionSet::Run, kPlainEnv).options->version);
    EXPECT_FALSE(parseDeviceOptions({"--version"}, OptionSet::DeviceInit, kPlainEnv).options);
}

TEST(DeviceOptions, ValuesAfterAnEqualsSignOrAsTheNextArgumentAlike) {
    auto spaced =
        parseDeviceOptions({"--zoom", "1", "--system-version", "7.1"}, OptionSet::Run, kPlainEnv);
    auto joined =
        parseDeviceOptions({"--zoom=1", "--system-version=7.1"}, OptionSet::Run, kPlainEnv);
    // Pointers let one loop check both results without copying them.
    for (const auto* result : {&spaced, &joined}) {
        ASSERT_TRUE(result->options) << result->error;
        EXPECT_EQ(result->options->zoom, 1);
        EXPECT_EQ(result->options->settings.systemVersion, "7.1");
    }
}

} // namespace
