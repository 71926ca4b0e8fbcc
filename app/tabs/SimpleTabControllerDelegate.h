#pragma once
// Optional observer and gate of a tab container's switches. Both operations may be left as
// they are: a switch is then allowed and nobody is told.
#include <memory>

class SimpleTabController;
class UIViewController;

class SimpleTabControllerDelegate {
public:
    virtual ~SimpleTabControllerDelegate() = default;
    // False cancels the switch, with nothing changed.
    virtual bool shouldSelectViewController(const std::shared_ptr<SimpleTabController>& container,
                                            const std::shared_ptr<UIViewController>& child,
                                            int index) {
        return true;
    }
    virtual void didSelectViewController(const std::shared_ptr<SimpleTabController>& container,
                                         const std::shared_ptr<UIViewController>& child,
                                         int index) {}
};
