#include "appliance/ApplianceView.h"

#include "appliance/RXQList.h"
#include "core/Database.h"
#include "core/ProgramState.h"

namespace qzv {
namespace {

// The list as the window would build it, without a window.
QList<RXQListItem> listWithoutWindow()
{
    QList<RXQListItem> items;
    try {
        items = buildRXQList();
    } catch (const DbError&) {
        // Silent: lists nothing; a Save or Write reads the same table and tells.
    }
    if (items.isEmpty())
        Program.RXQListSaved = true;
    return items;
}

class WindowlessView final : public ApplianceView {
public:
    void LVW_RXQFile() override { listWithoutWindow(); }
    void Update_RXQ_Controls() override {}
    QStringList listTexts() override
    {
        QStringList texts;
        for (const RXQListItem& item : listWithoutWindow())
            texts << item.text;
        return texts;
    }
};

ApplianceView* registered = nullptr;

} // namespace

ApplianceView& applianceView()
{
    static WindowlessView windowless;
    return registered ? *registered : windowless;
}

void setApplianceView(ApplianceView* view) { registered = view; }

} // namespace qzv
