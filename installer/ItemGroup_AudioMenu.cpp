// Items 49 (default audio mode and the menu flag), 101 (IR feedback) and 118
// (power savings). The bit pairs of 101 and 118 keep the check family's handler.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ItemPacking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

class AudioMenuGroup final : public ItemGroupHook {
public:
    AudioMenuGroup(ItemWindow& window, const AudioMenuControls& controls) : ItemGroupHook(window), c_(controls) {}

    // Item 49 packs two controls into one value, so the combo and the check box both store through
    // audioMenu_Click. Items 101 and 118 keep the base binding.
    void bindHandlers(const Item& item) override
    {
        if (item.menuNum != 49) {
            ItemGroupHook::bindHandlers(item);
            return;
        }
        onChange(modes(), [this] { audioMenu_Click(); });
        onChange(menuOff(), [this] { audioMenu_Click(); });
    }

    void resetItem(const Item& item) override
    {
        switch (item.menuNum) {
        case 49: {
            setEnabled({c_.lblDisAudioMenu, c_.chkDisAudioMenu}, false);
            {
                // The rows are rebuilt with signals blocked, so clearing and refilling them stores
                // nothing through audioMenu_Click.
                const QSignalBlocker blocker(modes());
                modes()->clear();
                modes()->addItems(comboRows(49, 0, 0));
            }
            ItemWindow::selectComboRow(modes(), 0);
            break;
        }
        case 101:
            c_.lblBluetooth->show();
            c_.lblBluetooth->setEnabled(false);
            break;
        // Covers 118 and any item other than 49 and 101.
        default: c_.lblPwrSave->setEnabled(false); break;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        switch (item.menuNum) {
        case 49: {
            // Item 49 does its whole load here and returns before the base load. The value is
            // unpacked into a combo row and the menu-off flag. Rows named in optDisable are
            // removed before the row is selected.
            const AudioMenu fields = unpackAudioMenu(value);
            window().ValuesShown = true;
            modes()->setEnabled(true);
            ItemWindow::Remove_List_Items(modes(), optDisable);
            setEnabled({c_.lblDisAudioMenu, c_.chkDisAudioMenu}, true);
            setChecked(menuOff(), fields.disabled);
            ItemWindow::selectComboRow(modes(), fields.row);
            return;
        }
        case 101:
            // A '1' in optDisable hides the Bluetooth label instead of enabling it.
            if (optDisable.contains(QLatin1Char('1')))
                c_.lblBluetooth->hide();
            else
                c_.lblBluetooth->setEnabled(true);
            break;
        default: c_.lblPwrSave->setEnabled(true); break;
        }
        ItemGroupHook::loadItem(item, value, optDisable);
    }

private:
    QComboBox* modes() const { return c_.cboDisAudioMenu; }
    QCheckBox* menuOff() const { return c_.chkDisAudioMenu; }

    // Stores the selected row, or nothing when none is selected, packed together with the menu-off
    // tick.
    void audioMenu_Click() { window().storeItem(49, packAudioMenu(selectedRow(modes()), menuOff()->isChecked())); }

    const AudioMenuControls c_;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeAudioMenuHook(ItemWindow& window, const AudioMenuControls& controls)
{
    return std::make_unique<AudioMenuGroup>(window, controls);
}

} // namespace qzv::installer
