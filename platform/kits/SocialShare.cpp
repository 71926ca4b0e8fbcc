/*
 * Shares text by opening a platform's web share page. A fixed table gives each platform an
 * identifier, a display name and a page address; the percent-escaped text is appended to that
 * address. The same table feeds the platform list, the lookup by identifier and the URL builder.
 * postText builds the address, records the post with the device host, opens it and then reports
 * the outcome to an optional delegate. The process-wide instance is created on first use under a
 * mutex.
 */
#include "platform/kits/SocialShare.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/PercentEscapes.h"

#include <mutex>

namespace {

std::mutex sharedMutex;
std::shared_ptr<SocialShare> sharedKit;

struct PlatformPage {
    const char* identifier;
    const char* displayName;
    const char* shareURL; // the text is appended, escaped
};

// The order here is the order platforms() reports; identifiers must differ, since page() returns
// the first match and a repeated one could never be reached.
constexpr PlatformPage kPages[] = {
    {"sina", "Sina Weibo", "http://service.weibo.com/share/share.php?title="},
    {"tencent", "Tencent Weibo", "http://share.v.t.qq.com/index.php?c=share&a=index&title="},
    {"renren", "Renren", "http://widget.renren.com/dialog/share?title="},
    {"douban", "Douban", "http://www.douban.com/share/service?text="},
    {"facebook", "Facebook", "https://www.facebook.com/sharer/sharer.php?quote="},
    {"twitter", "Twitter", "https://twitter.com/intent/tweet?text="},
};

const PlatformPage* page(const std::string& identifier) {
    for (const auto& p : kPages) {
        if (identifier == p.identifier) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<SocialShare> SocialShare::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedKit) {
        sharedKit = std::make_shared<SocialShare>();
    }
    return sharedKit;
}

void SocialShare::resetSharedForTesting() {
    std::lock_guard lock(sharedMutex);
    sharedKit.reset();
}

const std::vector<SocialPlatform>& SocialShare::platforms() {
    // Built once, on the first call, from the table; every later call returns the same vector.
    static const std::vector<SocialPlatform> all = [] {
        std::vector<SocialPlatform> out;
        for (const auto& p : kPages) {
            out.push_back({p.identifier, p.displayName});
        }
        return out;
    }();
    return all;
}

std::optional<SocialPlatform> SocialShare::platformForIdentifier(const std::string& identifier) {
    if (const auto* p = page(identifier)) {
        return SocialPlatform{p->identifier, p->displayName};
    }
    return std::nullopt;
}

std::optional<std::string> SocialShare::webShareURL(const std::string& identifier,
                                                    const std::string& text) {
    const auto* p = page(identifier);
    if (!p) {
        return std::nullopt;
    }
    return std::string(p->shareURL) + percentEscaped(text, PercentAllowed::queryValue());
}

bool SocialShare::postText(const std::string& platformId, const std::string& text,
                           const std::string& imageName,
                           const std::shared_ptr<UIViewController>& presentingController,
                           const std::weak_ptr<SocialShareUIDelegate>& delegate) {
    auto url = webShareURL(platformId, text);
    // A post needs both a known platform and a non-empty app key; otherwise nothing is recorded or
    // opened, yet the delegate still hears of the failure.
    bool posted = url && !appKey_.empty();
    if (posted) {
        auto& device = platform::deviceHost();
        device.recordPost(platformId, text, imageName);
        device.openURL(*url);
    }
    if (auto d = delegate.lock()) {
        d->didFinishPost(platformId, posted);
    }
    return posted;
}
