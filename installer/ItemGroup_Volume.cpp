// Items 7, 8 and 9: the start, minimum and maximum volume with the value the
// television displays, and "Use last Volume".
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ItemPacking.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

namespace qzv::installer {
namespace {

// One object serves items 7, 8 and 9; c_.of picks the slider, labels and displayed box by menu
// number.
class VolumeGroup final : public ItemGroupHook {
public:
    VolumeGroup(ItemWindow& window, const VolumeControls& controls) : ItemGroupHook(window), c_(controls) {}

    void bindHandlers(const Item& item) override
    {
        const int n = item.menuNum;
        QSlider* slider = c_.of(n).slider;
        // The user's moves only; positions set by code run no handler.
        QObject::connect(slider, &QSlider::actionTriggered, slider, [this, n](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                slider_Scroll(n);
        });
        if (n == 7)
            onChange(c_.chkStartVol, [this] { chkStartVol_Click(); });
    }

    void resetItem(const Item& item) override
    {
        const VolumeSlider& v = c_.of(item.menuNum);
        setEnabled({v.min, v.max, v.displayed, v.converted}, false);
        if (item.menuNum == 7) {
            c_.chkStartVol->setEnabled(false);
            setChecked(c_.chkStartVol, false);
        }
    }

    // Item 7 with LastVolume ticks the box, empties the displayed value and places the slider at
    // 0; otherwise the box shows the converted value, 32 giving 51.
    void loadItem(const Item& item, int value, const QString&) override
    {
        const VolumeSlider& v = c_.of(item.menuNum);
        setEnabled({v.min, v.max}, true);
        int position = value;
        if (item.menuNum == 7) {
            c_.chkStartVol->setEnabled(true);
            if (value == LastVolume) {
                setChecked(c_.chkStartVol, true);
                setEnabled({v.displayed, v.converted}, false);
                v.converted->clear();
                position = 0;
            } else {
                setChecked(c_.chkStartVol, false);
            }
        }
        if (item.menuNum != 7 || value != LastVolume) {
            setEnabled({v.displayed, v.converted}, true);
            v.converted->setText(QString::number(displayedVolume(value)));
        }
        window().Load_Slider(item.menuNum, position, v.slider);
    }

private:
    // sliderPosition is read because actionTriggered fires before the action reaches value();
    // moving the start slider unticks "Use last Volume".
    void slider_Scroll(int n)
    {
        const VolumeSlider& v = c_.of(n);
        const int position = v.slider->sliderPosition();
        v.converted->setText(QString::number(displayedVolume(position)));
        if (n == 7)
            setChecked(c_.chkStartVol, false);
        window().storeItem(n, position);
    }

    // Ticking stores LastVolume and parks the slider at 0, which setValue does without triggering
    // an action; unticking stores the slider's current value.
    void chkStartVol_Click()
    {
        if (!window().ControlsLoaded)
            return;
        const VolumeSlider& v = c_.start;
        int value = 0;
        if (c_.chkStartVol->isChecked()) {
            v.slider->setValue(0);
            setEnabled({v.displayed, v.converted}, false);
            v.converted->clear();
            value = LastVolume;
        } else {
            setEnabled({v.displayed, v.converted}, true);
            value = v.slider->value();
            v.converted->setText(QString::number(displayedVolume(value)));
        }
        window().storeItem(7, value);
    }

    const VolumeControls c_;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeVolumeHook(ItemWindow& window, const VolumeControls& controls)
{
    return std::make_unique<VolumeGroup>(window, controls);
}

} // namespace qzv::installer
