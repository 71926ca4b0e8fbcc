#pragma once
// The My Tones screen: one row per downloaded tone, in the store's order. A row's button
// installs its tone into the messenger, a tap on the row plays it, a left swipe deletes it.
// The list is re-read from the tones directory every time the screen is about to appear.
#include "app/controls/TaggedRowButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableViewController.h"

#include <memory>
#include <string>
#include <vector>

class MyTonesController : public UITableViewController {
public:
    // Subviews of a row, found again by tag when a row view is reused.
    static constexpr int kNumberTag = 2010;
    static constexpr int kNameTag = 2011;
    static constexpr int kButtonTag = 2012;

    // A plain table screen with the title, its list filled from the store.
    static std::shared_ptr<MyTonesController> initWithTitle(const std::string& title);
    MyTonesController(); // use initWithTitle

    // File names of the downloaded tones ("….caf"); row i shows entry i.
    const std::vector<std::string>& mDownloadedTones() const { return mDownloadedTones_; }
    void setMDownloadedTones(std::vector<std::string> v) { mDownloadedTones_ = std::move(v); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Re-reads the list, shows the empty-state header when it is empty, redraws and leaves
    // editing mode.
    void refresh();
    std::shared_ptr<UILabel> createNoTonesHeaderView();

    // The row button's action: install the row's tone unless it is the current one.
    void selectButtonClicked(const std::shared_ptr<TaggedRowButton>& sender);

    int numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, int section) override;
    std::shared_ptr<UITableViewCell>
    cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                          const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                 const NSIndexPath& indexPath) override;
    // Every row offers swipe-to-delete.
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                               const NSIndexPath& indexPath) override;
    void commitEditingStyle(const std::shared_ptr<UITableView>& tableView,
                            UITableViewCellEditingStyle editingStyle,
                            const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<MyTonesController> self();
    bool isListedRow(int row) const;
    std::shared_ptr<UITableViewCell> toneCell(const std::shared_ptr<UITableView>& tableView);
    void fillToneCell(const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath& indexPath);

    std::vector<std::string> mDownloadedTones_;
};
