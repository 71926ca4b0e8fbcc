/*
 * Checks that useOwnFontConfiguration makes fontconfig read no configuration files, index only
 * fonts from three font directories, and resolve named and generic families to fixed faces. A
 * second test measures ideographs with the default font and with the CJK family, and expects the
 * widths to match.
 */
#include "platform/render/FontConfiguration.h"
#include "platform/render/Canvas.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Applies fontconfig's usual steps (configuration substitution, default substitution, then
// FcFontMatch) and returns the matched family. Returns an empty string when there is no match or
// no family, and destroys both patterns either way.
std::string matchedFamily(const char* name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
        family = reinterpret_cast<const char*>(value);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

TEST(FontConfiguration, ReadsOnlyOurFacesAndAnswersTheirNamesAsTheMachineDoes) {
    // With FONTCONFIG_FILE set, fontconfig's configuration comes from that variable, so this
    // test's expectations would not apply.
    if (std::getenv("FONTCONFIG_FILE")) {
        GTEST_SKIP() << "FONTCONFIG_FILE chooses the configuration";
    }
    render::useOwnFontConfiguration();
    FcStrList* files = FcConfigGetConfigFiles(FcConfigGetCurrent());
    ASSERT_NE(files, nullptr);
    // Any listed configuration file fails the test, and each one is named in the message.
    while (FcChar8* file = FcStrListNext(files)) {
        ADD_FAILURE() << "read the machine's configuration file " << file;
    }
    FcStrListDone(files);
    FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    ASSERT_GT(fonts->nfont, 0);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        const std::string path = reinterpret_cast<const char*>(file);
        // Every indexed font must come from one of the three allowed directories.
        EXPECT_TRUE(path.rfind("/usr/share/fonts/truetype/liberation/", 0) == 0 ||
                    path.rfind("/usr/share/fonts/truetype/wqy/", 0) == 0 ||
                    path.rfind("/usr/share/fonts/truetype/dejavu/", 0) == 0)
            << path;
    }
    struct Case {
        const char* asked;
        const char* family;
    };
    // Names of faces that are not installed (Helvetica, Arial, Times New Roman, Courier) must map
    // to Liberation faces, and generic names to DejaVu faces.
    for (const Case& c :
         {Case{"Liberation Sans", "Liberation Sans"},
          Case{"WenQuanYi Micro Hei", "WenQuanYi Micro Hei"}, Case{"Helvetica", "Liberation Sans"},
          Case{"Arial", "Liberation Sans"}, Case{"Times New Roman", "Liberation Serif"},
          Case{"Courier", "Liberation Mono"}, Case{"sans-serif", "DejaVu Sans"},
          Case{"serif", "DejaVu Serif"}, Case{"monospace", "DejaVu Sans Mono"}}) {
        EXPECT_EQ(matchedFamily(c.asked), c.family) << c.asked;
    }
}

TEST(FontConfiguration, IdeographsComeFromTheCJKFace) {
    render::Font system{15};
    render::Font cjk{15};
    cjk.family = "WenQuanYi Micro Hei";
    const auto fallback = render::measureText("口哨", system);
    const auto direct = render::measureText("口哨", cjk);
    EXPECT_GT(fallback.w, 0);
    // Equal widths show that the default font's run was drawn with the same CJK face.
    EXPECT_DOUBLE_EQ(fallback.w, direct.w) << "the system font lacks them; the CJK face draws them";
}

} // namespace
