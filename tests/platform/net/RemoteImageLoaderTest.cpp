/*
 * Tests the remote image loader against a loopback HTTP server whose handler counts requests per
 * image name and picks the reply from that name. Each test calls load with a view pointer, a URL
 * and a callback built by record, then turns the main run loop until the callback has run or the
 * loop is idle. The tests then check the decoded pixels, the bytes in the disk cache and how often
 * the server was asked. The last two tests check ImageMemoryCache on its own, evicting the least
 * recently used image by byte budget and by image count.
 */
#include "platform/net/RemoteImageLoader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ImageMemoryCache.h"
#include "platform/render/ImageCodec.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestDevice.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

// The two PNGs differ in size (red 4×3, blue 2×2), so a test can tell which one arrived from its
// width alone.
std::string makePng(int width, int height, uint32_t argb) {
    return render::encodePNG(testsupport::solidBitmap(width, height, argb));
}

// Held through a shared_ptr that the callback captures by value, so the record outlives any local
// scope the loader's callback is still waiting on.
struct Delivery {
    int calls = 0;
    bool onMain = false;
    RemoteImageLoader::Image image;
};

RemoteImageLoader::Callback record(const std::shared_ptr<Delivery>& d) {
    return [d](RemoteImageLoader::Image image) {
        ++d->calls;
        // Recorded at call time, so tests can assert that every delivery, failures included, runs
        // on the main thread.
        d->onMain = RunLoop::main().isMainThread();
        d->image = std::move(image);
    };
}

class RemoteImageLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The regex captures everything after "/img/" as the name. served is also read by
        // servedCount from the test's thread, so both sides take mutex.
        server.http().Get(R"(/img/(.+))", [this](const httplib::Request& req,
                                                 httplib::Response& res) {
            std::string name = req.matches[1];
            {
                std::lock_guard lock(mutex);
                ++served[name];
            }
            // A name beginning with "slow" holds its reply in holdUntilReleased until the test
            // calls server.release(), which lets a test decide which reply arrives last.
            if (name.rfind("slow", 0) == 0) {
                server.holdUntilReleased(20);
            }
            // Each special name yields one failure: a 404, a body under an image content type that
            // is not an image, or the photo with its last 40 bytes cut off. Any other name gets
            // blue if it contains "blue", otherwise red; for example, "slow-red.png" gets red.
            if (name == "missing.png") {
                res.status = 404;
                res.set_content("no", "text/plain");
            } else if (name == "text.png") {
                res.set_content("not a picture", "image/png");
            } else if (name == "photo.jpg") {
                res.set_content(photo, "image/jpeg");
            } else if (name == "cut.jpg") {
                res.set_content(photo.substr(0, photo.size() - 40), "image/jpeg");
            } else {
                res.set_content(name.find("blue") != std::string::npos ? blue : red, "image/png");
            }
        });
        // An assertion in SetUp stops the test before any load runs against a server that never
        // started.
        ASSERT_TRUE(server.start());
    }
    int servedCount(const std::string& name) {
        std::lock_guard lock(mutex);
        return served[name];
    }
    // Deliveries come through the main run loop, so the test must turn it; returns false if the
    // limit of 10 passes with no call.
    bool waitFor(const std::shared_ptr<Delivery>& d) {
        return RunLoop::main().runUntil([&] { return d->calls > 0; }, 10);
    }
    // Used when no callback is expected, since there is then no call count to wait on.
    bool waitIdle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10);
    }

    testsupport::TestDevice device;
    LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, int> served;
    // 4×3 gives 12 pixels; index 5 is row 1, column 1.
    std::string red = makePng(4, 3, 0xFFFF0000);
    std::string blue = makePng(2, 2, 0xFF0000FF);
    std::string photo = testsupport::jpegBytes(testsupport::solidBitmap(6, 5, 0xFF20C040));
    int viewA = 0, viewB = 0; // stand-ins for two image views
};

TEST_F(RemoteImageLoaderTest, DecodesOnceThenServesFromMemoryAndDisk) {
    auto loader = RemoteImageLoader::create();
    std::string url = server.url("/img/red.png");
    auto first = std::make_shared<Delivery>();
    loader->load(&viewA, url, record(first));
    ASSERT_TRUE(waitFor(first));
    EXPECT_TRUE(first->onMain);
    ASSERT_TRUE(first->image);
    EXPECT_EQ(first->image->width, 4);
    EXPECT_EQ(first->image->height, 3);
    ASSERT_EQ(first->image->argb.size(), 12u);
    EXPECT_EQ(first->image->argb[5], 0xFFFF0000u);
    EXPECT_EQ(device.readFile(loader->diskCachePath(url)), red);
    // The disk path must fall under the device's cache directory, and the cached bytes must be the
    // PNG exactly as served, not a re-encoding.
    EXPECT_EQ(loader->diskCachePath(url).rfind("/var/mobile/Library/Caches/images/", 0), 0u);

    auto memoryHit = std::make_shared<Delivery>();
    loader->load(&viewB, url, record(memoryHit));
    // Checked before the run loop turns again, so a memory hit must call back from within load
    // itself.
    EXPECT_EQ(memoryHit->calls, 1) << "a memory hit answers at once";
    EXPECT_EQ(memoryHit->image, first->image);

    // The test device is shared, so the new loader sees the same disk files while its memory cache
    // starts empty.
    auto fresh = RemoteImageLoader::create(); // empty memory, same disk
    auto diskHit = std::make_shared<Delivery>();
    fresh->load(&viewA, url, record(diskHit));
    ASSERT_TRUE(waitFor(diskHit));
    ASSERT_TRUE(diskHit->image);
    EXPECT_EQ(diskHit->image->argb, first->image->argb);
    // Memory and disk hits both avoid the network, so the server was asked once.
    EXPECT_EQ(servedCount("red.png"), 1);
}

TEST_F(RemoteImageLoaderTest, AJpegIconIsDecodedAndKeptLikeAPng) {
    auto loader = RemoteImageLoader::create();
    const std::string url = server.url("/img/photo.jpg");
    auto first = std::make_shared<Delivery>();
    loader->load(&viewA, url, record(first));
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(first->image);
    EXPECT_EQ(first->image->width, 6);
    EXPECT_EQ(first->image->height, 5);
    ASSERT_EQ(first->image->argb.size(), 30u);
    // With 6 columns, index 14 is row 2, column 2. JPEG is lossy, so each colour channel gets a
    // tolerance of 6, while alpha must be exact.
    const uint32_t p = first->image->argb[14];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int(p >> 16 & 0xff), 0x20, 6);
    EXPECT_NEAR(int(p >> 8 & 0xff), 0xC0, 6);
    EXPECT_NEAR(int(p & 0xff), 0x40, 6);
    EXPECT_EQ(device.readFile(loader->diskCachePath(url)), photo);

    auto fresh = RemoteImageLoader::create(); // empty memory, same disk
    auto diskHit = std::make_shared<Delivery>();
    fresh->load(&viewA, url, record(diskHit));
    ASSERT_TRUE(waitFor(diskHit));
    ASSERT_TRUE(diskHit->image);
    EXPECT_EQ(diskHit->image->argb, first->image->argb);
    EXPECT_EQ(servedCount("photo.jpg"), 1);
}

TEST_F(RemoteImageLoaderTest, NewestURLForAViewWins) {
    auto loader = RemoteImageLoader::create();
    auto older = std::make_shared<Delivery>();
    auto newer = std::make_shared<Delivery>();
    // slow-red.png is held on the server while blue.png, requested later for the same view, is
    // answered first.
    loader->load(&viewA, server.url("/img/slow-red.png"), record(older));
    loader->load(&viewA, server.url("/img/blue.png"), record(newer));
    ASSERT_TRUE(waitFor(newer));
    ASSERT_TRUE(newer->image);
    EXPECT_EQ(newer->image->width, 2);
    server.release(); // the older reply arrives last
    // waitIdle lets the released older reply be fully handled, so older->calls being 0 shows it
    // was dropped, not merely late.
    ASSERT_TRUE(waitIdle());
    // A count of 1 shows the older request did reach the server; only its delivery is suppressed.
    EXPECT_EQ(servedCount("slow-red.png"), 1);
    EXPECT_EQ(older->calls, 0);
    EXPECT_EQ(newer->calls, 1);
}

TEST_F(RemoteImageLoaderTest, CancelledViewIsNotCalled) {
    auto loader = RemoteImageLoader::create();
    auto d = std::make_shared<Delivery>();
    loader->load(&viewA, server.url("/img/red.png"), record(d));
    // Cancel comes straight after load, before the run loop has turned, so no reply can have been
    // delivered yet.
    loader->cancel(&viewA);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(d->calls, 0);
}

TEST_F(RemoteImageLoaderTest, ViewsAskingForTheSameURLShareOneRequest) {
    auto loader = RemoteImageLoader::create();
    auto a = std::make_shared<Delivery>();
    auto b = std::make_shared<Delivery>();
    loader->load(&viewA, server.url("/img/blue.png"), record(a));
    loader->load(&viewB, server.url("/img/blue.png"), record(b));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(a->image);
    // Both views receive the same image object from the single shared fetch.
    EXPECT_EQ(a->image, b->image);
    EXPECT_EQ(servedCount("blue.png"), 1);
}

TEST_F(RemoteImageLoaderTest, FailuresCallBackWithoutAnImageAndCacheNothing) {
    auto loader = RemoteImageLoader::create();
    int closed = LoopbackServer::closedPort();
    // Covers five failures: a 404, a non-image body, a truncated JPEG, a port with nothing
    // listening, and an empty URL.
    const std::string urls[] = {server.url("/img/missing.png"), server.url("/img/text.png"),
                                server.url("/img/cut.jpg"),
                                "http://127.0.0.1:" + std::to_string(closed) + "/i.png", ""};
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto d = std::make_shared<Delivery>();
        loader->load(&viewA, url, record(d));
        ASSERT_TRUE(waitFor(d));
        EXPECT_EQ(d->calls, 1);
        EXPECT_FALSE(d->image);
        EXPECT_TRUE(d->onMain);
        // The empty URL skips the disk check, so the test never depends on what diskCachePath
        // returns for it.
        if (!url.empty()) {
            EXPECT_FALSE(device.exists(loader->diskCachePath(url)));
        }
    }
}

TEST_F(RemoteImageLoaderTest, IconsDroppedFromMemoryAreFetchedAgainWhenShown) {
    // Default cache directory, a 1 MiB byte budget and room for just one image in memory.
    auto loader = RemoteImageLoader::create(RemoteImageLoader::kDefaultCacheDirectory, 1u << 20, 1);
    const std::string red = server.url("/img/red.png"), blue = server.url("/img/blue.png");
    auto load = [&](const std::string& url) {
        auto d = std::make_shared<Delivery>();
        loader->load(&viewA, url, record(d));
        // Every load in this test must miss memory and call back only after the run loop turns.
        EXPECT_EQ(d->calls, 0) << url << " should not be in memory";
        EXPECT_TRUE(waitFor(d));
        EXPECT_TRUE(d->image) << url;
        return d->image;
    };
    auto first = load(red);
    load(blue); // one image in memory: red is dropped
    auto fromDisk = load(red);
    ASSERT_TRUE(first && fromDisk);
    EXPECT_EQ(fromDisk->argb, first->argb);
    EXPECT_EQ(servedCount("red.png"), 1) << "the disk cache still had it";

    load(blue);
    // The file is removed through hostPath, on the host side of the test device, so the next red
    // load misses both memory and disk and the count rises to 2.
    ASSERT_TRUE(std::filesystem::remove(device.hostPath(loader->diskCachePath(red))));
    auto fromNetwork = load(red);
    ASSERT_TRUE(fromNetwork);
    EXPECT_EQ(fromNetwork->argb, first->argb);
    EXPECT_EQ(servedCount("red.png"), 2);
}

// Cache accounting is 4 bytes per pixel, so a 10×10 image counts 400 bytes.
std::shared_ptr<render::Bitmap> squareImage(int side) {
    auto i = std::make_shared<render::Bitmap>();
    i->width = i->height = side;
    i->argb.assign(static_cast<size_t>(side * side), 0);
    return i;
}

TEST(ImageMemoryCache, DropsTheLeastRecentlyUsedBeyondItsBudget) {
    auto image = squareImage;
    ImageMemoryCache cache(2 * 10 * 10 * 4); // two 10×10 images
    cache.put("a", image(10));
    cache.put("b", image(10));
    EXPECT_TRUE(cache.get("a")); // a is now the most recent
    cache.put("c", image(10));
    EXPECT_TRUE(cache.get("a"));
    EXPECT_FALSE(cache.get("b"));
    EXPECT_TRUE(cache.get("c"));
    EXPECT_EQ(cache.bytes(), 800u);
    // A 20×20 image is 1600 bytes, more than the 800-byte budget.
    cache.put("huge", image(20)); // bigger than the budget: not kept, nothing evicted
    EXPECT_FALSE(cache.get("huge"));
    EXPECT_EQ(cache.count(), 2u);
    // a shrinks to 5×5 (100 bytes); with c at 400, the total is 500.
    cache.put("a", image(5)); // replacing an entry recounts its bytes
    EXPECT_EQ(cache.bytes(), 500u);
}

TEST(ImageMemoryCache, DropsTheLeastRecentlyUsedBeyondItsImageCount) {
    ImageMemoryCache cache(1u << 20, 3);
    for (const char* url : {"a", "b", "c"}) {
        cache.put(url, squareImage(2));
    }
    EXPECT_TRUE(cache.get("a")); // b is now the least recent
    cache.put("d", squareImage(2));
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_FALSE(cache.get("b"));
    for (const char* url : {"a", "c", "d"}) {
        EXPECT_TRUE(cache.get(url)) << url;
    }
    // Three 2×2 images at 16 bytes each make 48.
    EXPECT_EQ(cache.bytes(), 3u * 2 * 2 * 4);
    cache.put("c", squareImage(3)); // replacing keeps the count
    EXPECT_EQ(cache.count(), 3u);
    // Replacing c with a larger image evicted nothing, since a is still there.
    EXPECT_TRUE(cache.get("a"));

    // A count limit of 0 keeps no image at all.
    ImageMemoryCache none(1u << 20, 0);
    none.put("a", squareImage(2));
    EXPECT_EQ(none.count(), 0u);
    EXPECT_FALSE(none.get("a"));
}

} // namespace
