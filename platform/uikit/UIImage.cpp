#include "platform/uikit/UIImage.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/NSBundle.h"
#include "platform/render/Canvas.h"

#include <mutex>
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
    auto& host = platform::deviceHost();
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
    struct Candidate {
        std::string file;
        double scale;
    };
    std::vector<Candidate> candidates{{base + "@2x" + ext, 2}, {base + ext, 1}};
    if (host.settings().screenScale < 2) {
        std::swap(candidates[0], candidates[1]);
    }
    const std::string bundle = NSBundle::mainBundle()->bundlePath() + "/";
    for (const auto& c : candidates) {
        auto path = host.hostPath(bundle + c.file);
        struct stat info {};
        if (!path || ::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        const std::string key = path->string() + "|" + std::to_string(info.st_size) + "|" +
                                std::to_string(info.st_mtim.tv_sec) + "." +
                                std::to_string(info.st_mtim.tv_nsec) + "|" + display;
        if (auto cached = namedImages().get(key)) {
            return cached;
        }
        if (auto bitmap = render::decodeImageFile(path->string(), c.scale)) {
            auto image = std::make_shared<UIImage>(std::move(bitmap), display);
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
