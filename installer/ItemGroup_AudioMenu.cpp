// Items 49 (default audio mode and the menu flag), 101 (IR feedback) and 118
// (power savings). The bit pairs of 101 and 118 keep the check family's handler.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ItemPacking.h"
#include "installer/frmInstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

class AudioMenuGroup final : public ItemGroupHook {
public:
    using ItemGroupHook::ItemGroupHook;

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
        frmInstall& w = window();
        switch (item.menuNum) {
        case 49: {
            setEnabled(w, {"lblDisAudioMenu", "chkDisAudioMenu"}, false);
            {
                const QSignalBlocker blocker(modes());
                modes()->clear();
                modes()->addItems(comboRows(49, 0, 0));
            }
            frmInstall::selectComboRow(modes(), 0);
            break;
        }
        case 101: {
            QWidget* bluetooth = widget(w, "lblBluetooth");
            bluetooth->show();
            bluetooth->setEnabled(false);
            break;
        }
        default: setEnabled(w, {"lblPwrSave"}, false); break;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        frmInstall& w = window();
        switch (item.menuNum) {
        case 49: {
            const AudioMenu fields = unpackAudioMenu(value);
            w.ValuesShown = true;
            modes()->setEnabled(true);
            frmInstall::Remove_List_Items(modes(), optDisable);
            setEnabled(w, {"lblDisAudioMenu", "chkDisAudioMenu"}, true);
            setChecked(menuOff(), fields.disabled);
            frmInstall::selectComboRow(modes(), fields.row);
            return;
        }
        case 101:
            if (optDisable.contains(QLatin1Char('1')))
                widget(w, "lblBluetooth")->hide();
            else
                setEnabled(w, {"lblBluetooth"}, true);
            break;
        default: setEnabled(w, {"lblPwrSave"}, true); break;
        }
        ItemGroupHook::loadItem(item, value, optDisable);
    }

private:
    QComboBox* modes() const { return window().control<QComboBox>(QStringLiteral("cboDisAudioMenu")); }
    QCheckBox* menuOff() const { return window().control<QCheckBox>(QStringLiteral("chkDisAudioMenu")); }

    void audioMenu_Click() { window().storeItem(49, packAudioMenu(selectedRow(modes()), menuOff()->isChecked())); }
};

} // namespace

std::unique_ptr<ItemGroupHook> makeAudioMenuHook(frmInstall& window)
{
    return std::make_unique<AudioMenuGroup>(window);
}

} // namespace qzv::installer
