#include "appliance/ApplianceView.h"

#include "appliance/RXQList.h"
#include "core/Database.h"
#include "core/ProgramState.h"

namespace qzv {
namespace {

// The list as the window would build it, without a window; throws DbError, the flags as they were.
QList<RXQListItem> listWithoutWindow()
{
    const QList<RXQListItem> items = buildRXQList();
    if (items.isEmpty())
        Program.RXQListSaved = true;
    return items;
}

class WindowlessView final : public ApplianceView {
public:
    void LVW_RXQFile() override
    {
        try {
            listWithoutWindow();
        } catch (const DbError& error) {
            // Told; the list's flags stay as they were.
            reportListUnread(error);
        }
    }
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
