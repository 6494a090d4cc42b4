// Items 119 (data channel), 120 (pseudo power-off), 121 and 122 (RF wake hour
// and minute). The data channel greys item 98 and the RF wake time while it is 0.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/InstallTable.h"
#include "installer/ItemPacking.h"
#include "installer/frmInstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace qzv::installer {
namespace {

class DataChannelGroup final : public ItemGroupHook {
public:
    using ItemGroupHook::ItemGroupHook;

    void bindHandlers(const Item& item) override
    {
        switch (item.menuNum) {
        case 119: onChange(combo("cboDataChannel"), [this] { cboDataChannel_Click(); }); break;
        case 120: {
            QSlider* slider = powerOff();
            QObject::connect(slider, &QSlider::actionTriggered, &window(), [this](int action) {
                if (action != QAbstractSlider::SliderNoAction)
                    sldPsdoPwrOff_Scroll();
            });
            onChange(powerOffBox(), [this] { chkPsdoPwrOff_Click(); });
            break;
        }
        case 121: onChange(combo("cboRFWakeHr"), [this] { cboRFWakeHr_Click(); }); break;
        default: onChange(combo("cboRFWakeMin"), [this] { cboRFWakeMin_Click(); }); break;
        }
    }

    void resetItem(const Item& item) override
    {
        frmInstall& w = window();
        switch (item.menuNum) {
        case 119:
            setEnabled(w, {"lblDataChannel"}, false);
            frmInstall::selectComboRow(combo("cboDataChannel"), 0);
            break;
        case 120:
            powerOffBox()->setEnabled(false);
            powerOff()->setValue(1);
            break;
        case 121:
            frmInstall::selectComboRow(combo("cboRFWakeHr"), 0);
            setEnabled(w, {"lblRFWakeHr", "lblWakeColon"}, false);
            break;
        default:
            frmInstall::selectComboRow(combo("cboRFWakeMin"), 0);
            setEnabled(w, {"cboRFWakeMin", "lblRFWakeMin"}, false);
            break;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        frmInstall& w = window();
        switch (item.menuNum) {
        case 119:
            ItemGroupHook::loadItem(item, value, optDisable);
            setEnabled(w, {"lblDataChannel"}, true);
            break;
        case 120:
            powerOffBox()->setEnabled(true);
            setChecked(powerOffBox(), value == 0);
            w.Load_Slider(120, value == 0 ? 1 : value, powerOff());
            break;
        case 121: {
            QComboBox* hour = combo("cboRFWakeHr");
            w.ValuesShown = true;
            hour->setEnabled(true);
            setEnabled(w, {"lblRFWakeHr", "lblWakeColon"}, true);
            frmInstall::showComboText(hour, value < WakeOff ? QString::number(value) : QStringLiteral("OFF"));
            break;
        }
        default: {
            QComboBox* minute = combo("cboRFWakeMin");
            w.ValuesShown = true;
            {
                const QSignalBlocker blocker(minute);
                minute->clear();
                minute->addItems(comboRows(122, 0, 0));
            }
            frmInstall::Remove_List_Items(minute, optDisable);
            setEnabled(w, {"cboRFWakeMin", "lblRFWakeMin"}, true);
            frmInstall::showComboText(minute, QString::number(value));
            break;
        }
        }
    }

    void afterWalk() override { cboDataChannel_Click(); }

private:
    QComboBox* combo(const char* name) const { return window().control<QComboBox>(QLatin1String(name)); }
    QSlider* powerOff() const { return window().control<QSlider>(QStringLiteral("sldPsdoPwrOff")); }
    QCheckBox* powerOffBox() const { return window().control<QCheckBox>(QStringLiteral("chkPsdoPwrOff")); }

    void cboDataChannel_Click()
    {
        frmInstall& w = window();
        const std::optional<int> channel = shownNumber(combo("cboDataChannel"));
        if (w.ValuesShown) {
            auto* label = w.control<QLabel>(QStringLiteral("lblDataChannel"));
            QFont font = label->font();
            if (channel.value_or(0) == 0) {
                font.setBold(false);
                label->setFont(font);
                label->setText(QStringLiteral("Disabled"));
                Enable_Item98(false);
                w.imgDefault(121)->hide();
                w.setIndexInactive(121);
                w.imgDefault(122)->hide();
                w.fraMenuItem(121)->setEnabled(false);
                setEnabled(w, {"lblRFWakeHr", "cboRFWakeHr", "lblRFWakeMin", "cboRFWakeMin", "lblWakeColon"}, false);
            } else {
                font.setBold(true);
                label->setFont(font);
                label->setText(QStringLiteral("Enabled"));
                Enable_Item98(true);
                // Channel 0 greyed the entry; with marking off nothing else would repaint it.
                const bool active121 = itemActive(121);
                if (active121)
                    w.setIndexActive(121);
                w.Check_Default(121);
                if (active121) {
                    w.fraMenuItem(121)->setEnabled(true);
                    setEnabled(w, {"lblRFWakeHr", "cboRFWakeHr"}, true);
                    cboRFWakeHr_Click();
                }
            }
        }
        if (channel)
            w.storeItem(119, *channel);
    }

    void Enable_Item98(bool enable)
    {
        frmInstall& w = window();
        if (enable) {
            w.Check_Default(98);
        } else {
            w.imgDefault(98)->hide();
            w.setIndexInactive(98);
        }
        w.fraMenuItem(98)->setEnabled(enable);
        OptionGroup* options = w.optionGroup(QStringLiteral("optArdentra"));
        for (const auto& [index, button] : options->members())
            button->setEnabled(enable);
    }

    void sldPsdoPwrOff_Scroll()
    {
        const int position = powerOff()->sliderPosition();
        setChecked(powerOffBox(), false);
        window().storeItem(120, position);
    }

    void chkPsdoPwrOff_Click()
    {
        // The slider keeps the last delay, the value again once the box is cleared.
        window().storeItem(120, powerOffBox()->isChecked() ? 0 : powerOff()->sliderPosition());
    }

    void cboRFWakeHr_Click()
    {
        frmInstall& w = window();
        QComboBox* hour = combo("cboRFWakeHr");
        if (hour->currentIndex() < 0)
            return;
        const bool off = hour->currentText() == QLatin1String("OFF");
        setEnabled(w, {"lblRFWakeMin", "cboRFWakeMin", "lblWakeColon"}, !off);
        if (off)
            w.imgDefault(122)->hide();
        else
            w.Check_Default(122);
        w.storeItem(121, packWakeHour(off ? std::nullopt : shownNumber(hour)));
    }

    void cboRFWakeMin_Click()
    {
        if (const std::optional<int> minute = shownNumber(combo("cboRFWakeMin")))
            window().storeItem(122, *minute);
    }
};

} // namespace

std::unique_ptr<ItemGroupHook> makeDataChannelHook(frmInstall& window)
{
    return std::make_unique<DataChannelGroup>(window);
}

} // namespace qzv::installer
