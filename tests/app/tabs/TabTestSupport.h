#pragma once
// Small helpers shared by the tab container tests.
#include "platform/uikit/UIColor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tabtest {

inline UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

inline testing::AssertionResult sameColor(const std::optional<UIColor>& actual,
                                          const std::optional<UIColor>& expected) {
    if (!actual || !expected) {
        if (actual.has_value() == expected.has_value()) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << (actual ? "a colour" : "none") << " where "
                                           << (expected ? "a colour" : "none") << " was expected";
    }
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (near(actual->red, expected->red) && near(actual->green, expected->green) &&
        near(actual->blue, expected->blue) && near(actual->alpha, expected->alpha)) {
        return testing::AssertionSuccess();
    }
    auto show = [](const UIColor& c) {
        return std::to_string(c.red * 255) + "," + std::to_string(c.green * 255) + "," +
               std::to_string(c.blue * 255) + " a" + std::to_string(c.alpha);
    };
    return testing::AssertionFailure() << show(*actual) << " instead of " << show(*expected);
}

} // namespace tabtest
