/*
 * Shows a placeholder in an image view at once, then asks a loader, keyed by the view, to replace
 * it with the image fetched from a URL; the shorter form uses the shared loader.
 */
#include "platform/kits/RemoteImageView.h"

#include "platform/net/RemoteImageLoader.h"

namespace RemoteImageView {

void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder) {
    setImageWithURL(imageView, url, std::move(placeholder), RemoteImageLoader::shared());
}

void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder,
                     const std::shared_ptr<RemoteImageLoader>& loader) {
    if (!imageView) {
        return;
    }
    imageView->setImage(std::move(placeholder));
    if (!loader) {
        return;
    }
    if (url.empty()) {
        // Nothing to fetch; an earlier load for this view must not land on it later.
        loader->cancel(imageView.get());
        return;
    }
    // The view is held weakly, so a pending load neither keeps a removed view alive nor touches it
    // afterwards; an empty bitmap, or one with no width or height, leaves the placeholder showing.
    std::weak_ptr<UIImageView> weak = imageView;
    loader->load(imageView.get(), url, [weak](RemoteImageLoader::Image image) {
        auto view = weak.lock();
        if (!view || !image || image->width <= 0 || image->height <= 0) {
            return;
        }
        view->setImage(UIImage::imageWithBitmap(std::move(image)));
    });
}

} // namespace RemoteImageView
