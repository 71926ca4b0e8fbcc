/*
 * Finds the views that show a given text on the screen, walking each view tree from front to back.
 * findShownText chooses what to search: every window, the key window, or only the key window's
 * front overlay. A Walk carries the search text and the result list through recursive visits. Each
 * visit passes screen position, clip rectangle and opacity down from parent to child. A view is
 * reported only when none of its descendants matched, so a button and its title label yield just
 * the label.
 */
#include "host/ScreenText.h"

#include "platform/uikit/UIWindow.h"

namespace host {
namespace {

// Cuts spaces, tabs and line breaks from both ends: "  ab \n" keeps "ab" (first 2, last 3, length
// 2), and an empty or all-blank input gives an empty view.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The dump's vocabulary is the one place that says what a view shows.
bool shows(const UIView& view, std::string_view text) {
    Json::Members keys;
    view.describe(keys);
    for (const auto& [key, value] : keys) {
        if (key == "text" || key == "title") {
            // Only string values count, compared after trimming, so a label dumped as " OK\n"
            // matches "OK".
            if (auto s = value.asString(); s && trimmed(*s) == text) {
                return true;
            }
        }
    }
    return false;
}

class Walk {
public:
    Walk(std::string_view text, std::vector<ShownText>& out) : text_(text), out_(out) {}

    // Answers whether the view or one of its descendants shows the text.
    bool visit(const std::shared_ptr<UIView>& view, CGPoint origin, CGRect clip, double alpha) {
        // Opacity multiplies down the tree: a 0.5 view inside a 0.5 view draws at 0.25, and
        // anything under 0.01 is pruned together with its whole subtree.
        alpha *= view->alpha();
        if (view->isHidden() || alpha < 0.01) {
            return false;
        }
        const CGRect frame = view->frame();
        const CGRect screen = CGRectOffset(frame, origin.x, origin.y);
        const CGRect visible = CGRectIntersection(screen, clip);
        const CGRect childClip =
            view->clipsToBounds() || view->layer()->masksToBounds() ? visible : clip;
        // Children are placed relative to the parent's bounds origin, so a scrolled view whose
        // bounds origin is y 100 moves all its children up by 100 points.
        const CGPoint childOrigin = CGPointMake(screen.origin.x - view->bounds().origin.x,
                                                screen.origin.y - view->bounds().origin.y);
        bool inner = false;
        // Front to back, like touches.
        const auto& children = view->subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // visit runs before the || so every child is still searched after an earlier child has
            // matched.
            inner = visit(*it, childOrigin, childClip, alpha) || inner;
        }
        // A matching descendant hides the parent's own match, keeping only the innermost view.
        if (inner) {
            return true;
        }
        if (!CGRectIsEmpty(visible) && shows(*view, text_)) {
            out_.push_back({view, visible});
            return true;
        }
        return false;
    }

private:
    std::string_view text_;
    std::vector<ShownText>& out_;
};

} // namespace

std::vector<ShownText> findShownText(std::string_view text, TextScope scope, CGSize screenSize) {
    std::vector<ShownText> found;
    text = trimmed(text);
    if (text.empty()) {
        return found;
    }
    const CGRect screen = CGRectMake(0, 0, screenSize.width, screenSize.height);
    Walk walk(text, found);
    if (scope == TextScope::Touchable) {
        auto window = UIWindow::keyWindow();
        if (!window) {
            return found;
        }
        window->layoutIfNeeded();
        const CGRect windowRect = window->frame();
        const CGRect clip = CGRectIntersection(windowRect, screen);
        if (!window->overlays().empty()) {
            // The front alert or sheet takes every touch.
            const auto& top = window->overlays().back();
            const CGPoint origin = CGPointMake(windowRect.origin.x - window->bounds().origin.x,
                                               windowRect.origin.y - window->bounds().origin.y);
            // The overlay starts from the window's frame shifted by the window's bounds origin, as
            // a subview would, and inherits only the window's opacity.
            walk.visit(top, origin, clip, window->alpha());
            return found;
        }
        // The key window is walked from the screen origin at full opacity, clipped to the screen
        // rectangle.
        walk.visit(window, CGPointMake(0, 0), screen, 1);
        return found;
    }
    // Back to front across windows, front to back inside each: reverse the windows so that
    // the whole list runs front to back.
    auto windows = UIWindow::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->layoutIfNeeded();
        walk.visit(*it, CGPointMake(0, 0), screen, 1);
    }
    return found;
}

} // namespace host
