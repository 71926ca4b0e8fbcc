/*
 * Tests the app-bundle reader against a bundle written to a temporary folder. The fixture lays out
 * an Info.plist, top-level resources and three .lproj folders. Each test builds a TestDevice with
 * chosen preferred languages and this bundle as its app, then reads NSBundle::mainBundle(). The
 * tests cover choosing a localization, strings tables and their fallbacks, resource lookup order,
 * and reading Info.plist in XML, binary, NUL-containing and broken forms.
 */
#include "platform/foundation/NSBundle.h"

#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TestDevice;

namespace {

using namespace std::string_literals;

// Creates the parent folders first, and writes in binary so the bytes, embedded NULs included,
// land unchanged.
void write(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A small app bundle: three localizations, a default tone and a localized image.
class NSBundleTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running at the same time from sharing
    // a bundle.
    NSBundleTest()
        : bundle_(fs::temp_directory_path() / ("chimora-bundle-" + std::to_string(::getpid())) /
                  "Chimora.app") {
        // "Build" is an integer and "Icons" an array, so the tests can check non-string values.
        write(bundle_ / "Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleDisplayName</key><string>Chimora Pro</string>"
              "<key>CFBundleVersion</key><string>1.9</string>"
              "<key>CFBundleIdentifier</key><string>com.example.tones</string>"
              "<key>Build</key><integer>42</integer>"
              "<key>Icons</key><array/></dict></plist>");
        write(bundle_ / "默认.caf", "tone");
        write(bundle_ / "home32.png", "png");
        // One key exists only in English, to show that a key missing from the chosen language is
        // not borrowed from another.
        write(bundle_ / "en.lproj/Localizable.strings",
              "\"Home\" = \"Home\";\n\"Only English\" = \"English only\";");
        write(bundle_ / "en.lproj/flag.png", "en flag");
        write(bundle_ / "zh-Hans.lproj/Localizable.strings",
              "/* 简体 */\n\"Home\" = \"首页\";\n\"Notice\" = \"提示\";");
        write(bundle_ / "zh-Hans.lproj/flag.png", "hans flag");
        write(bundle_ / "zh-Hant.lproj/Localizable.strings", "\"Home\" = \"首頁\";");
        // A second zh-Hant table holds a different value for the same key.
        write(bundle_ / "zh-Hant.lproj/Other.strings", "\"Home\" = \"其他首頁\";");
    }
    // Removes the per-process folder one level above the bundle, not just the bundle itself.
    ~NSBundleTest() override { fs::remove_all(bundle_.parent_path()); }

    // The fixture's bundle is passed as the app bundle, so mainBundle reads it through this
    // device.
    TestDevice device(std::vector<std::string> languages) {
        platform::DeviceSettings settings;
        settings.preferredLanguages = std::move(languages);
        return TestDevice(TestDevice::Options{.settings = settings, .appBundle = bundle_});
    }

    fs::path bundle_;
};

TEST_F(NSBundleTest, LanguageChoiceFollowsThePreferredLanguages) {
    // Script subtags match directly. Region-only Chinese maps by region: CN to zh-Hans, TW and HK
    // to zh-Hant. The first preferred language the bundle has wins, en-GB matches en, and with no
    // match or no preference en is used.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"en"}, "en"},
        {{"zh-Hans"}, "zh-Hans"},
        {{"zh-Hant"}, "zh-Hant"},
        {{"zh-Hans-CN"}, "zh-Hans"},
        {{"zh-Hant-HK"}, "zh-Hant"},
        {{"zh-CN"}, "zh-Hans"},
        {{"zh-TW"}, "zh-Hant"},
        {{"zh-HK"}, "zh-Hant"},
        {{"fr", "zh-Hant", "en"}, "zh-Hant"},
        {{"en-GB", "zh-Hans"}, "en"},
        {{"fr", "de"}, "en"},
        {{}, "en"},
    };
    for (const auto& [languages, expected] : cases) {
        SCOPED_TRACE(languages.empty() ? "(none)" : languages.front());
        TestDevice dev = device(languages);
        // A new device is made for each case, and the test expects mainBundle to reflect that
        // case's languages.
        EXPECT_EQ(NSBundle::mainBundle()->preferredLocalization(), expected);
    }
}

TEST_F(NSBundleTest, LocalizedStringsFallBackToTheValueThenTheKey) {
    TestDevice dev = device({"zh-Hans"});
    auto bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->localizedStringForKey("Home"), "首页");
    // An explicit empty default value and the default table name give the same answer as the short
    // form.
    EXPECT_EQ(bundle->localizedStringForKey("Notice", "", "Localizable"), "提示");
    // Missing in the chosen table: no borrowing from English.
    EXPECT_EQ(bundle->localizedStringForKey("Only English"), "Only English");
    EXPECT_EQ(bundle->localizedStringForKey("Missing", "Default"), "Default");
    // An empty default value falls back to the key itself.
    EXPECT_EQ(bundle->localizedStringForKey("Missing", ""), "Missing");
    // An unknown table gives the key.
    EXPECT_EQ(bundle->localizedStringForKey("Home", "", "NoSuchTable"), "Home");
}

TEST_F(NSBundleTest, NamedTablesAreSeparate) {
    TestDevice dev = device({"zh-Hant"});
    auto bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->localizedStringForKey("Home"), "首頁");
    // "Other" is looked up apart from the default table, and neither value replaces the other.
    EXPECT_EQ(bundle->localizedStringForKey("Home", "", "Other"), "其他首頁");
}

TEST_F(NSBundleTest, ABundleWithoutTablesAnswersKeys) {
    // With every .lproj folder removed, lookups return their keys.
    fs::remove_all(bundle_ / "en.lproj");
    fs::remove_all(bundle_ / "zh-Hans.lproj");
    fs::remove_all(bundle_ / "zh-Hant.lproj");
    TestDevice dev = device({"zh-Hans"});
    EXPECT_EQ(NSBundle::mainBundle()->localizedStringForKey("Home"), "Home");
}

TEST_F(NSBundleTest, ResourcesAreFoundInTheTopFolderThenTheLanguageFolder) {
    TestDevice dev = device({"zh-Hans"});
    auto bundle = NSBundle::mainBundle();
    auto tone = bundle->pathForResource("默认", "caf");
    ASSERT_TRUE(tone);
    // Paths come back as device paths under /Applications, which dev.readFile can read.
    EXPECT_EQ(*tone, "/Applications/Chimora.app/默认.caf");
    EXPECT_EQ(dev.readFile(*tone), "tone");
    // An empty extension means the name already carries its own.
    EXPECT_EQ(bundle->pathForResource("home32.png", ""), "/Applications/Chimora.app/home32.png");
    // There is no top-level flag.png, so the chosen language's folder is searched next.
    EXPECT_EQ(bundle->pathForResource("flag", "png"),
              "/Applications/Chimora.app/zh-Hans.lproj/flag.png");
    EXPECT_FALSE(bundle->pathForResource("默认", "mp3"));
    EXPECT_FALSE(bundle->pathForResource("", "caf"));
    EXPECT_FALSE(bundle->pathForResource("en", "lproj")) << "a folder is no resource";
}

TEST_F(NSBundleTest, ResourcesMissingInTheLanguageFolderComeFromEnglish) {
    // With the chosen language's copy gone, the English folder supplies the file.
    fs::remove(bundle_ / "zh-Hans.lproj/flag.png");
    TestDevice dev = device({"zh-Hans"});
    EXPECT_EQ(NSBundle::mainBundle()->pathForResource("flag", "png"),
              "/Applications/Chimora.app/en.lproj/flag.png");
}

TEST_F(NSBundleTest, InfoDictionaryValues) {
    TestDevice dev = device({"en"});
    auto bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"), "Chimora Pro");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), "1.9");
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.tones");
    // The integer comes back as its decimal text.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Build"), "42");
    // An array value gives nothing.
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("Icons"));
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("Missing"));
}

TEST_F(NSBundleTest, BinaryInfoPlistIsReadToo) {
    // Builds a one-entry dictionary with libplist and writes it out in binary form.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleVersion", plist_new_string("2.0"));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bytes, &length);
    write(bundle_ / "Info.plist", std::string(bytes, length));
    // The binary bytes are released with libplist's own free function once written.
    plist_to_bin_free(bytes);
    plist_free(dict);
    TestDevice dev = device({"en"});
    EXPECT_EQ(NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion"), "2.0");
}

// The "s" suffix makes a std::string that keeps the embedded NULs in the written file.
TEST_F(NSBundleTest, NulBytesInInfoPlistKeysOrValuesAreReadWithoutStopping) {
    // The property-list library's own readers abort on such text.
    write(bundle_ / "Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                  "<key>CFBundleVersion</key><string>1.9\0beta</string>"
                                  "<key>Bad\0Key</key><string>x</string>"
                                  "<key>CFBundleIdentifier</key><string>com.example.tones</string>"
                                  "</dict></plist>"s);
    TestDevice dev = device({"en"});
    auto bundle = NSBundle::mainBundle();
    // The value stops at the NUL, and keys after the broken one are still read.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), "1.9");
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.tones");
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("Missing"));
}

TEST_F(NSBundleTest, ABrokenInfoPlistMeansNoValues) {
    // Truncated XML.
    write(bundle_ / "Info.plist", "<plist><dict><key>CFBundleVersion</key>");
    TestDevice dev = device({"en"});
    // An Info.plist that cannot be parsed yields no values.
    EXPECT_FALSE(NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion"));
}

} // namespace
