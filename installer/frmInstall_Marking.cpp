// The installer window's marking of the values that differ from the model's
// defaults, and its menu entry.
#include "installer/frmInstall.h"

#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/WorkingItems.h"

#include <QAction>
#include <QLabel>

namespace qzv::installer {

// Marks each installer item whose value differs from the model template's default by showing its
// marker label and changing its index colour. Check_Default marks one item, or every row when
// MenuNum is 0, but only while values are shown, a template is loaded and the auto-template entry
// is checked. MnuAutoTemp_Click toggles that entry: turning it off clears every mark, and turning
// it on redoes them all. Database errors are shown in a box.
void frmInstall::markItem(const InstallRow& row, bool withTextColour)
{
    const int n = row.MenuNum;
    QLabel* marker = imgDefault(n);
    const QColor windowText = palette().color(QPalette::WindowText);
    QColor background = IndexColour::AtDefault;
    QColor text = windowText;
    bool marked = false;
    // An inactive row takes the inactive colours and no marker, even when it differs from the
    // default.
    if (row.inactive()) {
        background = IndexColour::Inactive;
        text = IndexColour::InactiveText;
    } else if (row.differsFromDefault()) {
        background = IndexColour::Changed;
        marked = true;
    }
    if (marker)
        marker->setVisible(marked);
    // Only single-item marking recolours text; a full pass changes backgrounds alone.
    if (withTextColour)
        setIndexColours(n, text, background);
    else
        setIndexBackground(n, background);
}

void frmInstall::Check_Default(int MenuNum)
{
    if (!ValuesShown || !Program.TemplateLoaded || !MnuAutoTemp->isChecked())
        return;
    try {
        if (MenuNum == 0) {
            for (const InstallRow& row : readInstallRows())
                if (!row.BoxName.isNull())
                    markItem(row, false);
        } else if (const std::optional<InstallRow> row = readInstallRow(MenuNum); row && !row->BoxName.isNull()) {
            markItem(*row, true);
        }
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showDbError(error);
    }
}

void frmInstall::MnuAutoTemp_Click()
{
    if (MnuAutoTemp->isChecked()) {
        // The entry is unchecked before rows are read, so it stays off even if reading fails.
        MnuAutoTemp->setChecked(false);
        try {
            for (const InstallRow& row : readInstallRows()) {
                if (row.BoxName.isNull())
                    continue;
                if (QLabel* marker = imgDefault(row.MenuNum))
                    marker->hide();
                setIndexBackground(row.MenuNum, row.inactive() ? IndexColour::Inactive : IndexColour::AtDefault);
            }
        } catch (const DbError& error) {
            // Told in a box, in the data store's words.
            showDbError(error);
        }
    } else {
        MnuAutoTemp->setChecked(true);
        // Check_Default returns early unless the entry is checked, so it must be set first.
        Check_Default(0);
    }
    Program.AutoTemp = MnuAutoTemp->isChecked();
}

} // namespace qzv::installer
