#include "platform/uikit/UIImage.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/NSBundle.h"
#include "platform/render/Canvas.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

// Bundle images are decoded once, as rows ask for the same placeholder again and again; the
// bundle is small (well under a megabyte decoded), so nothing is ever dropped. Keyed by the
// file on the machine, its size and time, so another device's bundle or a replaced file is
// decoded afresh.
class NamedImageCache {
public:
    struct Candidate {
        std::optional<std::filesystem::path> path; // on the machine; absent when refused
        double scale;
        std::string display;
    };

    // The files a name may stand for, best first. Rows ask for the same few names every
    // frame and resolving a device path walks its folders on the disk, so the answer is
    // kept per device host (hosts are never freed, so one address is one host) and scale;
    // each file is still looked at on every call, which catches a replaced or removed one.
    std::vector<Candidate> candidates(const std::string& name) {
        auto& host = platform::deviceHost();
        const double screenScale = host.settings().screenScale;
        const std::string bundle = NSBundle::mainBundle()->bundlePath() + "/";
        std::string resolutionKey = bundle + '\0' + name + '\0' + std::to_string(screenScale) +
                                    '\0' + std::to_string(reinterpret_cast<uintptr_t>(&host));
        {
            std::lock_guard lock(mutex_);
            if (auto it = resolved_.find(resolutionKey); it != resolved_.end()) {
                return it->second;
            }
        }
        std::string base = name;
        std::string ext = ".png";
        auto dot = base.rfind('.');
        if (dot != std::string::npos && base.find('/', dot) == std::string::npos) {
            ext = base.substr(dot);
            base.resize(dot);
        }
        std::string display = base;
        if (auto slash = display.rfind('/'); slash != std::string::npos) {
            display = display.substr(slash + 1);
        }
        std::vector<Candidate> found{{host.hostPath(bundle + base + "@2x" + ext), 2, display},
                                     {host.hostPath(bundle + base + ext), 1, display}};
        if (screenScale < 2) {
            std::swap(found[0], found[1]);
        }
        std::lock_guard lock(mutex_);
        resolved_.emplace(std::move(resolutionKey), found);
        return found;
    }

    std::shared_ptr<UIImage> get(const std::string& file) {
        std::lock_guard lock(mutex_);
        auto it = images_.find(file);
        return it == images_.end() ? nullptr : it->second;
    }
    void put(const std::string& file, const std::shared_ptr<UIImage>& image) {
        std::lock_guard lock(mutex_);
        images_.emplace(file, image);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<UIImage>> images_;
    std::unordered_map<std::string, std::vector<Candidate>> resolved_;
};

NamedImageCache& namedImages() {
    static auto* cache = new NamedImageCache;
    return *cache;
}

} // namespace

UIImage::UIImage(std::shared_ptr<const render::Bitmap> bitmap, std::string name)
    : bitmap_(std::move(bitmap)), name_(std::move(name)) {}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    if (name.empty() || !platform::hasDeviceHost()) {
        return nullptr;
    }
    for (const auto& c : namedImages().candidates(name)) {
        struct stat info {};
        if (!c.path || ::stat(c.path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        const std::string key = c.path->string() + "|" + std::to_string(info.st_size) + "|" +
                                std::to_string(info.st_mtim.tv_sec) + "." +
                                std::to_string(info.st_mtim.tv_nsec) + "|" + c.display;
        if (auto cached = namedImages().get(key)) {
            return cached;
        }
        if (auto bitmap = render::decodeImageFile(c.path->string(), c.scale)) {
            auto image = std::make_shared<UIImage>(std::move(bitmap), c.display);
            namedImages().put(key, image);
            return image;
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithBitmap(std::shared_ptr<const render::Bitmap> bitmap,
                                                  std::string name) {
    if (!bitmap) {
        return nullptr;
    }
    return std::make_shared<UIImage>(std::move(bitmap), std::move(name));
}

std::shared_ptr<UIImage> UIImage::imageWithData(std::string_view bytes, double scale) {
    return imageWithBitmap(render::decodeImage(bytes, scale));
}

CGSize UIImage::size() const {
    return CGSizeMake(bitmap_->pointWidth(), bitmap_->pointHeight());
}

double UIImage::scale() const {
    return bitmap_->scale;
}
