#pragma once
// The home page: a tab container of the newest, the most popular and the recommended tones.
// One page for the whole run, made on first use; its three lists exist from then on and load
// their first page whenever the application becomes active.
#include "app/tabs/SimpleTabController.h"

#include <memory>
#include <string>

class MainViewController : public SimpleTabController {
public:
    static constexpr int kStyle = 4;

    // The same page on every call; the title is the one given on the first.
    static std::shared_ptr<MainViewController> sharedWithTitle(const std::string& title);
    // Tests: the next sharedWithTitle makes a new page with a new list.
    static void resetSharedForTesting();

    MainViewController() = default; // use sharedWithTitle
};
