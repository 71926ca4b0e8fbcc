/*
 * Keeps a tree of layers: parents own their sublayers through shared pointers, children point back
 * weakly. Every change to the tree discards backing stores on the way up to the nearest view.
 */
#include "platform/uikit/CALayer.h"

#include "platform/uikit/UIView.h"

#include <algorithm>

// Position is the centre: position (50,40) with bounds 20x10 gives frame origin (40,35).
CGRect CALayer::frame() const {
    return CGRectMake(position_.x - bounds_.size.width / 2, position_.y - bounds_.size.height / 2,
                      bounds_.size.width, bounds_.size.height);
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
    if (!layer || layer.get() == this) {
        return;
    }
    // An index past the end is clamped to the count, so this appends.
    insertSublayer(std::move(layer), static_cast<unsigned>(sublayers_.size() + 1));
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, unsigned index) {
    if (!layer || layer.get() == this) {
        return;
    }
    // Done before clamping, since re-adding an existing sublayer shrinks the list; the local
    // pointer keeps the layer alive meanwhile.
    layer->removeFromSuperlayer();
    size_t at = std::min<size_t>(index, sublayers_.size());
    layer->superlayer_ = weak_from_this();
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(at), std::move(layer));
    setNeedsDisplay();
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent) {
        return;
    }
    auto& list = parent->sublayers_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& l) { return l.get() == this; });
    parent->setNeedsDisplay();
    if (it != list.end()) {
        list.erase(it); // may release the last owner of this layer: touch nothing after
    }
}

// Propagation stops at the first layer with a view.
void CALayer::setNeedsDisplay() {
    store_.discard();
    if (view_) {
        view_->setNeedsDisplay();
    } else if (auto parent = superlayer_.lock()) {
        parent->setNeedsDisplay();
    }
}
