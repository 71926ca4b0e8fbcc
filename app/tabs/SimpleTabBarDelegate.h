#pragma once
// Where a tab bar takes its style from: asked every time the bar needs a style value.
#include "app/tabs/SimpleTabControllerStyle.h"

#include <memory>

class SimpleTabBarDelegate {
public:
    virtual ~SimpleTabBarDelegate() = default;
    virtual std::shared_ptr<SimpleTabControllerStyle> getStyleOfCorrespondingController() = 0;
};
