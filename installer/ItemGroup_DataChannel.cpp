// Items 119 (data channel), 120 (pseudo power-off), 121 and 122 (RF wake hour
// and minute). The data channel greys item 98 and the RF wake time while it is 0.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemPacking.h"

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
    DataChannelGroup(ItemWindow& window, const DataChannelControls& controls) : ItemGroupHook(window), c_(controls) {}

    // Each of the four items binds its own control; the default case covers 122.
    void bindHandlers(const Item& item) override
    {
        switch (item.menuNum) {
        case 119: onChange(c_.cboDataChannel, [this] { cboDataChannel_Click(); }); break;
        case 120: {
            QSlider* slider = c_.sldPsdoPwrOff;
            // As with the family sliders, only user actions store a value.
            QObject::connect(slider, &QSlider::actionTriggered, slider, [this](int action) {
                if (action != QAbstractSlider::SliderNoAction)
                    sldPsdoPwrOff_Scroll();
            });
            onChange(c_.chkPsdoPwrOff, [this] { chkPsdoPwrOff_Click(); });
            break;
        }
        case 121: onChange(c_.cboRFWakeHr, [this] { cboRFWakeHr_Click(); }); break;
        default: onChange(c_.cboRFWakeMin, [this] { cboRFWakeMin_Click(); }); break;
        }
    }

    void resetItem(const Item& item) override
    {
        switch (item.menuNum) {
        case 119:
            c_.lblDataChannel->setEnabled(false);
            ItemWindow::selectComboRow(c_.cboDataChannel, 0);
            break;
        case 120:
            c_.chkPsdoPwrOff->setEnabled(false);
            c_.sldPsdoPwrOff->setValue(1);
            break;
        case 121:
            ItemWindow::selectComboRow(c_.cboRFWakeHr, 0);
            setEnabled({c_.lblRFWakeHr, c_.lblWakeColon}, false);
            break;
        default:
            ItemWindow::selectComboRow(c_.cboRFWakeMin, 0);
            setEnabled({c_.cboRFWakeMin, c_.lblRFWakeMin}, false);
            break;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        ItemWindow& w = window();
        switch (item.menuNum) {
        case 119:
            ItemGroupHook::loadItem(item, value, optDisable);
            c_.lblDataChannel->setEnabled(true);
            break;
        case 120:
            c_.chkPsdoPwrOff->setEnabled(true);
            // A stored 0 means the box is ticked and the slider rests at 1. Any other value clears
            // the box and puts the slider at that value, so 0 gives ticked at 1 and 45 gives
            // cleared at 45.
            setChecked(c_.chkPsdoPwrOff, value == 0);
            w.Load_Slider(120, value == 0 ? 1 : value, c_.sldPsdoPwrOff);
            break;
        case 121: {
            QComboBox* hour = c_.cboRFWakeHr;
            w.ValuesShown = true;
            hour->setEnabled(true);
            setEnabled({c_.lblRFWakeHr, c_.lblWakeColon}, true);
            // An hour below WakeOff shows as its number; WakeOff or more shows as "OFF".
            ItemWindow::showComboText(hour, value < WakeOff ? QString::number(value) : QStringLiteral("OFF"));
            break;
        }
        default: {
            QComboBox* minute = c_.cboRFWakeMin;
            w.ValuesShown = true;
            {
                // The minute rows are rebuilt on each load with signals blocked, then the rows in
                // optDisable are removed.
                const QSignalBlocker blocker(minute);
                minute->clear();
                minute->addItems(comboRows(122, 0, 0));
            }
            ItemWindow::Remove_List_Items(minute, optDisable);
            setEnabled({c_.cboRFWakeMin, c_.lblRFWakeMin}, true);
            ItemWindow::showComboText(minute, QString::number(value));
            break;
        }
        }
    }

    // Re-runs the data channel reaction without a click, so the greying of items 98, 121 and 122
    // follows the channel now shown.
    void afterWalk() override { cboDataChannel_Click(); }

private:
    // The controls change only while ValuesShown is set. A channel of 0, or no row shown, greys
    // item 98 and the wake time; any other channel enables them. The channel is stored whenever a
    // row is shown, so "0" shows Disabled and stores 0.
    void cboDataChannel_Click()
    {
        ItemWindow& w = window();
        const std::optional<int> channel = shownNumber(c_.cboDataChannel);
        if (w.ValuesShown) {
            QLabel* label = c_.lblDataChannel;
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
                // Both hour and minute are greyed, whatever the hour shows.
                setEnabled({c_.lblRFWakeHr, c_.cboRFWakeHr, c_.lblRFWakeMin, c_.cboRFWakeMin, c_.lblWakeColon}, false);
            } else {
                font.setBold(true);
                label->setFont(font);
                label->setText(QStringLiteral("Enabled"));
                Enable_Item98(true);
                // Channel 0 greyed the entry; with marking off nothing else would repaint it.
                const bool active121 = itemActive(121);
                if (active121)
                    w.setIndexActive(121);
                // Check_Default runs whether or not item 121 is active; only the controls wait on
                // itemActive.
                w.Check_Default(121);
                if (active121) {
                    w.fraMenuItem(121)->setEnabled(true);
                    setEnabled({c_.lblRFWakeHr, c_.cboRFWakeHr}, true);
                    // Re-running the hour click applies the minute greying for the hour shown. It
                    // also stores item 121 again.
                    cboRFWakeHr_Click();
                }
            }
        }
        if (channel)
            w.storeItem(119, *channel);
    }

    void Enable_Item98(bool enable)
    {
        ItemWindow& w = window();
        if (enable) {
            w.Check_Default(98);
        } else {
            // Disabling hides item 98's default mark and greys its entry; enabling leaves the mark
            // to Check_Default.
            w.imgDefault(98)->hide();
            w.setIndexInactive(98);
        }
        w.fraMenuItem(98)->setEnabled(enable);
        for (const auto& [index, button] : c_.optArdentra->members())
            button->setEnabled(enable);
    }

    void sldPsdoPwrOff_Scroll()
    {
        const int position = c_.sldPsdoPwrOff->sliderPosition();
        // Moving the slider means a delay was chosen, so the off box is cleared before the
        // position is stored.
        setChecked(c_.chkPsdoPwrOff, false);
        window().storeItem(120, position);
    }

    void chkPsdoPwrOff_Click()
    {
        // The slider keeps the last delay, the value again once the box is cleared.
        window().storeItem(120, c_.chkPsdoPwrOff->isChecked() ? 0 : c_.sldPsdoPwrOff->sliderPosition());
    }

    void cboRFWakeHr_Click()
    {
        ItemWindow& w = window();
        QComboBox* hour = c_.cboRFWakeHr;
        if (hour->currentIndex() < 0)
            return;
        // With "OFF" shown, the minute controls are greyed and the hour is packed from no number.
        const bool off = hour->currentText() == QLatin1String("OFF");
        setEnabled({c_.lblRFWakeMin, c_.cboRFWakeMin, c_.lblWakeColon}, !off);
        if (off)
            w.imgDefault(122)->hide();
        else
            w.Check_Default(122);
        w.storeItem(121, packWakeHour(off ? std::nullopt : shownNumber(hour)));
    }

    void cboRFWakeMin_Click()
    {
        // A minute is stored only when a row is shown.
        if (const std::optional<int> minute = shownNumber(c_.cboRFWakeMin))
            window().storeItem(122, *minute);
    }

    const DataChannelControls c_;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeDataChannelHook(ItemWindow& window, const DataChannelControls& controls)
{
    return std::make_unique<DataChannelGroup>(window, controls);
}

} // namespace qzv::installer
