/*
 * Holds a bar button item's title, style, optional system item, tint, enabled flag and tag. The
 * template factories turn a target's member function into an Action that keeps only a weak_ptr, so
 * the item never keeps its target alive and a tap after the target is gone does nothing. Setters
 * report changes through one handler, which the bar installs to redraw.
 */
#pragma once
// A button on a navigation bar. A tap sends the action to the target (held weakly) with the
// item as the sender.
#include "platform/uikit/UIColor.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum UIBarButtonItemStyle : int {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem : int {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemEdit = 2,
    UIBarButtonSystemItemSave = 3,
    UIBarButtonSystemItemAdd = 4,
    UIBarButtonSystemItemFlexibleSpace = 5,
    UIBarButtonSystemItemFixedSpace = 6,
    UIBarButtonSystemItemCompose = 7,
    UIBarButtonSystemItemReply = 8,
    UIBarButtonSystemItemAction = 9,
};

// enable_shared_from_this is needed by sendAction, so items must be owned by a shared_ptr, as the
// factories' are.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void(const std::shared_ptr<UIBarButtonItem>&)>;

    UIBarButtonItem() = default;

    // No target and no action (a back item, for instance).
    static std::shared_ptr<UIBarButtonItem> initWithTitle(std::string title,
                                                          UIBarButtonItemStyle style);
    // T comes from the member pointer; Target is anything a weak_ptr<T> can be built from, such as
    // a shared_ptr<T>.
    template <class T, class Target>
    static std::shared_ptr<UIBarButtonItem>
    initWithTitle(std::string title, UIBarButtonItemStyle style, Target target,
                  void (T::*action)(std::shared_ptr<UIBarButtonItem>)) {
        auto item = initWithTitle(std::move(title), style);
        item->setAction(bind<T>(std::move(target), action));
        return item;
    }
    // Same, for a member that takes no sender.
    template <class T, class Target>
    static std::shared_ptr<UIBarButtonItem> initWithTitle(std::string title,
                                                          UIBarButtonItemStyle style, Target target,
                                                          void (T::*action)()) {
        auto item = initWithTitle(std::move(title), style);
        item->setAction(bind<T>(std::move(target), action));
        return item;
    }
    static std::shared_ptr<UIBarButtonItem>
    initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem);
    template <class T, class Target>
    static std::shared_ptr<UIBarButtonItem>
    initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, Target target,
                                void (T::*action)(std::shared_ptr<UIBarButtonItem>)) {
        auto item = initWithBarButtonSystemItem(systemItem);
        item->setAction(bind<T>(std::move(target), action));
        return item;
    }
    template <class T, class Target>
    static std::shared_ptr<UIBarButtonItem>
    initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, Target target,
                                void (T::*action)()) {
        auto item = initWithBarButtonSystemItem(systemItem);
        item->setAction(bind<T>(std::move(target), action));
        return item;
    }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style);
    // The system item this was made from, if any.
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::optional<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<UIColor> color);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // True once any action is set, whether or not the item is enabled.
    bool hasAction() const { return static_cast<bool>(action_); }
    void setAction(Action action) { action_ = std::move(action); }
    // What a tap does: the action to the target, when the item is enabled.
    void sendAction();

    // The bar showing the item redraws when it changes.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    // The weak reference is locked at each tap; an expired target makes the call a no-op.
    template <class T, class Target>
    static Action bind(Target target, void (T::*action)(std::shared_ptr<UIBarButtonItem>)) {
        std::weak_ptr<T> weak = target;
        return [weak, action](const std::shared_ptr<UIBarButtonItem>& sender) {
            if (auto t = weak.lock()) {
                ((*t).*action)(sender);
            }
        };
    }
    // The sender is dropped for a member that takes no argument.
    template <class T, class Target> static Action bind(Target target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        return [weak, action](const std::shared_ptr<UIBarButtonItem>&) {
            if (auto t = weak.lock()) {
                ((*t).*action)();
            }
        };
    }
    // Called by every setter but setTag and setAction; with no handler set it does nothing.
    void changed() const {
        if (changed_) {
            changed_();
        }
    }

    std::string title_;
    // A new item is plain, enabled, tag 0, with no system item, tint or action.
    UIBarButtonItemStyle style_ = UIBarButtonItemStylePlain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::optional<UIColor> tintColor_;
    bool enabled_ = true;
    int tag_ = 0;
    Action action_;
    // Only one handler is kept; setting it again replaces the previous one.
    std::function<void()> changed_;
};
