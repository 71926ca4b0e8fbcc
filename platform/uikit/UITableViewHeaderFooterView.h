#pragma once
// The view a table makes for a section's header or footer title. Plain tables show the title
// in a light bar; grouped ones in small grey text just above the rows (headers, in capitals as
// on system 7) or just below them (footers, as written).
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UIView.h"

#include <string>

class UITableViewHeaderFooterView : public UIView {
public:
    enum class Kind { Header, Footer };

    UITableViewHeaderFooterView(std::string title, UITableViewStyle tableStyle, Kind kind);

    // The title as the data source gave it.
    const std::string& title() const { return title_; }
    // What is drawn.
    std::string displayedTitle() const;

    void drawRect(render::Canvas& canvas, CGRect rect) const override;
    void describe(Json::Members& out) const override;

private:
    std::string title_;
    bool grouped_;
    Kind kind_;
};
