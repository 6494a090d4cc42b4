#pragma once
// What the plain appliance code (the .rxq reader and writer, the appliance
// transfers) needs of the appliance window: rebuilding its list, refreshing
// its controls and the texts of its list. The window registers itself while
// it is loaded; without it a stand-in keeps the list flags as the window would.

#include <QStringList>

namespace qzv {

class ApplianceView {
public:
    virtual ~ApplianceView() = default;
    // LVW_RXQFile: rebuilds the list from the staging table (sets RXQListHasMap,
    // and RXQListSaved when the list is empty), then Update_RXQ_Controls. A
    // table that cannot be read is told, and what is shown and the flags stay.
    virtual void LVW_RXQFile() = 0;
    virtual void Update_RXQ_Controls() = 0;
    // The item texts, first to last. Without the window they are built, and a
    // table that cannot be read throws DbError.
    virtual QStringList listTexts() = 0;
};

ApplianceView& applianceView();
void setApplianceView(ApplianceView* view);

} // namespace qzv
