/*
 * Checks how UIImage::imageNamed finds bundle PNGs for the device's screen scale, reuses decoded
 * images, and notices file changes. Also checks decoding from raw bytes and the image view's
 * highlighted image. The ImageBundle fixture writes PNGs of distinct pixel sizes and starts a
 * TestDevice that uses that folder as its bundle at a chosen scale. Each test holds the device
 * while it loads images, and the resulting point size and scale show which file was picked.
 */
#include "platform/uikit/UIImage.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/ViewInspector.h"
#include "tests/support/TestDevice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A bundle folder holding PNGs of distinct pixel sizes, so the size tells which file loaded.
class ImageBundle : public testing::Test {
protected:
    // The folder name joins the run's random seed and the test name, so each test gets its own
    // folder. broken.png holds plain text to exercise a failed decode.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("uikit-images-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        writePNG("both.png", 10, 10);
        writePNG("both@2x.png", 40, 20);
        writePNG("only1x.png", 12, 6);
        writePNG("only2x@2x.png", 30, 30);
        std::ofstream(dir / "broken.png") << "not a png";
    }
    // Removal errors go into ec and are not checked, so a failed cleanup does not fail the test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void writePNG(const std::string& name, int w, int h) {
        auto canvas = render::Canvas::create(w, h, 1);
        canvas->fillRect({0, 0, double(w), double(h)}, {1, 0, 0, 1});
        ASSERT_TRUE(canvas->writePNG((dir / name).string()));
    }
    // The returned device carries the screen scale and uses dir as the app bundle that imageNamed
    // searches.
    std::unique_ptr<testsupport::TestDevice> device(double scale) {
        testsupport::TestDevice::Options options;
        options.settings.screenScale = scale;
        options.appBundle = dir;
        return std::make_unique<testsupport::TestDevice>(options);
    }
    fs::path dir;
};

// One lookup: the screen scale, the name passed to imageNamed, and the expected point size and
// image scale.
struct NamedCase {
    double screenScale;
    const char* name;
    CGSize points; // width 0: no image
    double scale;
};

class ImageNamedTable : public ImageBundle, public testing::WithParamInterface<NamedCase> {};

TEST_P(ImageNamedTable, PicksTheFileForTheScreen) {
    const auto& c = GetParam();
    auto dev = device(c.screenScale);
    auto image = UIImage::imageNamed(c.name);
    if (c.points.width == 0) {
        EXPECT_EQ(image, nullptr) << c.name;
        return;
    }
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->size(), c.points) << c.name;
    EXPECT_EQ(image->scale(), c.scale) << c.name;
}

// The same file gives the same object whether named with or without the extension. Rewriting the
// @2x file at 60 by 20 yields a new image of 30 by 10 points, and deleting it makes the lookup
// fall back to both.png at 10 by 10.
TEST_F(ImageBundle, ABundleImageIsDecodedOnceUntilItsFileChanges) {
    auto dev = device(2);
    auto first = UIImage::imageNamed("both");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UIImage::imageNamed("both.png"), first) << "the same file, the same image";

    fs::remove(dir / "both@2x.png");
    writePNG("both@2x.png", 60, 20);
    auto replaced = UIImage::imageNamed("both");
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->size(), CGSizeMake(30, 10));

    fs::remove(dir / "both@2x.png");
    auto fallback = UIImage::imageNamed("both");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->size(), CGSizeMake(10, 10)) << "a removed file is not served from memory";
}

// Point size is pixel size over the file's scale: both@2x is 40 by 20 pixels, so 20 by 10 points
// at scale 2. When the screen's variant is missing the other one is used, so only2x on a 1x screen
// gives 30 / 2 = 15 points at scale 2. Missing, empty and undecodable names answer null.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageNamedTable,
    testing::Values(NamedCase{2, "both", {20, 10}, 2}, NamedCase{2, "both.png", {20, 10}, 2},
                    NamedCase{1, "both", {10, 10}, 1}, NamedCase{2, "only1x", {12, 6}, 1},
                    NamedCase{1, "only2x", {15, 15}, 2}, NamedCase{2, "missing", {0, 0}, 0},
                    NamedCase{2, "", {0, 0}, 0}, NamedCase{2, "broken", {0, 0}, 0}));

// An image view takes its frame from the image's point size. The dump reports the name without the
// ".png" given to imageNamed, and null once the image is cleared.
TEST_F(ImageBundle, KeepsTheNameForTheDump) {
    auto dev = device(2);
    auto view = UIImageView::initWithImage(UIImage::imageNamed("both.png"));
    EXPECT_EQ(view->frame().size, CGSizeMake(20, 10));
    EXPECT_EQ(ViewInspector::dump(*view).get("image")->asString(), "both");
    view->setImage(nullptr);
    EXPECT_TRUE(ViewInspector::dump(*view).get("image")->isNull());
}

// imageWithData decodes PNG bytes read straight from a file. It answers null for bytes that are
// not an image, and imageWithBitmap answers null for a null bitmap.
TEST_F(ImageBundle, ImageWithDataDecodesBytesOrAnswersNull) {
    std::ifstream in(dir / "only1x.png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto image = UIImage::imageWithData(bytes.str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), CGSizeMake(12, 6));
    EXPECT_EQ(UIImage::imageWithData("garbage"), nullptr);
    EXPECT_EQ(UIImage::imageWithBitmap(nullptr), nullptr);
}

// currentImage shows the highlighted image only when the view is highlighted and such an image is
// set; otherwise it shows the plain image.
TEST(UIImageViewHighlight, HighlightedImageShowsOnlyWhileHighlighted) {
    auto normal = UIImage::imageWithBitmap(std::make_shared<render::Bitmap>(), "n");
    auto lit = UIImage::imageWithBitmap(std::make_shared<render::Bitmap>(), "h");
    auto view = UIImageView::initWithFrame(CGRectMake(0, 0, 10, 10));
    view->setImage(normal);
    view->setHighlighted(true);
    EXPECT_EQ(view->currentImage(), normal); // no highlighted image yet
    view->setHighlightedImage(lit);
    EXPECT_EQ(view->currentImage(), lit);
    view->setHighlighted(false);
    EXPECT_EQ(view->currentImage(), normal);
}

} // namespace
