#pragma once
// Finds the labels and buttons that show a text on the screen, so that scripts can name
// what they touch instead of where it is. A view shows the text its dump gives as `text`
// (labels, headers) or `title` (buttons, tab items, bars); blanks and line breaks around
// it don't count.
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ShownText {
    std::shared_ptr<UIView> view;
    CGRect visible; // the part of the view on the screen, in screen points
};

enum class TextScope {
    // Everything drawn on the screen, in every visible window.
    Visible,
    // What a finger can reach: the key window, or only its front modal alert or sheet.
    Touchable,
};

// Views showing `text`, front to back within a window. Nested matches (a button and its
// title label) count once, as the innermost view.
std::vector<ShownText> findShownText(std::string_view text, TextScope scope, CGSize screen);

} // namespace host
