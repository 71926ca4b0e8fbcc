#pragma once
// The categories screen, root of the second tab: a grid of five tiles; touching one pushes a
// new tone list of its category with the root tab bar hidden.
#include "platform/uikit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class CategoryViewController : public UIViewController {
public:
    static std::shared_ptr<CategoryViewController> initWithTitle(const std::string& title);

    CategoryViewController() = default; // use initWithTitle

    void loadView() override;
    void viewDidLoad() override;

    void presentBoysTones();
    void presentGrilsTones();
    void presentFunnyTones();
    void presentClassicTones();
    void presentiPhoneTones();
    // A new list of that type every time; lists are never reused.
    void presentTonesController(int32_t type);

private:
    std::shared_ptr<CategoryViewController> self();
};
