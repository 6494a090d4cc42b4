// Items 7, 8 and 9: the start, minimum and maximum volume with the value the
// television displays, and "Use last Volume".
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ItemPacking.h"
#include "installer/frmInstall.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

namespace qzv::installer {
namespace {

struct VolumeNames {
    const char* slider;
    const char* min;
    const char* max;
    const char* displayed;
    const char* converted;
};

VolumeNames namesOf(int MenuNum)
{
    switch (MenuNum) {
    case 7: return {"sldStartVol", "lblStVolMin", "lblStVolMax", "lblStVolDisplayed", "lblStVolConverted"};
    case 8: return {"sldMinVol", "lblMinVolMin", "lblMinVolMax", "lblMinVolDisplayed", "lblMinVolConverted"};
    default: return {"sldMaxVol", "lblMaxVolMin", "lblMaxVolMax", "lblMaxVolDisplayed", "lblMaxVolConverted"};
    }
}

class VolumeGroup final : public ItemGroupHook {
public:
    using ItemGroupHook::ItemGroupHook;

    void bindHandlers(const Item& item) override
    {
        const int n = item.menuNum;
        auto* slider = window().control<QSlider>(QLatin1String(namesOf(n).slider));
        // The user's moves only; positions set by code run no handler.
        QObject::connect(slider, &QSlider::actionTriggered, &window(), [this, n](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                slider_Scroll(n);
        });
        if (n == 7)
            onChange(startBox(), [this] { chkStartVol_Click(); });
    }

    void resetItem(const Item& item) override
    {
        const VolumeNames names = namesOf(item.menuNum);
        setEnabled(window(), {names.min, names.max, names.displayed, names.converted}, false);
        if (item.menuNum == 7) {
            startBox()->setEnabled(false);
            setChecked(startBox(), false);
        }
    }

    void loadItem(const Item& item, int value, const QString&) override
    {
        frmInstall& w = window();
        const VolumeNames names = namesOf(item.menuNum);
        auto* slider = w.control<QSlider>(QLatin1String(names.slider));
        setEnabled(w, {names.min, names.max}, true);
        int position = value;
        if (item.menuNum == 7) {
            startBox()->setEnabled(true);
            if (value == LastVolume) {
                setChecked(startBox(), true);
                setEnabled(w, {names.displayed, names.converted}, false);
                converted(item.menuNum)->clear();
                position = 0;
            } else {
                setChecked(startBox(), false);
            }
        }
        if (item.menuNum != 7 || value != LastVolume) {
            setEnabled(w, {names.displayed, names.converted}, true);
            converted(item.menuNum)->setText(QString::number(displayedVolume(value)));
        }
        w.Load_Slider(item.menuNum, position, slider);
    }

private:
    QCheckBox* startBox() const { return window().control<QCheckBox>(QStringLiteral("chkStartVol")); }
    QLabel* converted(int n) const { return window().control<QLabel>(QLatin1String(namesOf(n).converted)); }
    QSlider* slider(int n) const { return window().control<QSlider>(QLatin1String(namesOf(n).slider)); }

    void slider_Scroll(int n)
    {
        const int v = slider(n)->sliderPosition();
        converted(n)->setText(QString::number(displayedVolume(v)));
        if (n == 7)
            setChecked(startBox(), false);
        window().storeItem(n, v);
    }

    void chkStartVol_Click()
    {
        frmInstall& w = window();
        if (!w.ControlsLoaded)
            return;
        int value = 0;
        if (startBox()->isChecked()) {
            slider(7)->setValue(0);
            setEnabled(w, {"lblStVolDisplayed", "lblStVolConverted"}, false);
            converted(7)->clear();
            value = LastVolume;
        } else {
            setEnabled(w, {"lblStVolDisplayed", "lblStVolConverted"}, true);
            value = slider(7)->value();
            converted(7)->setText(QString::number(displayedVolume(value)));
        }
        w.storeItem(7, value);
    }
};

} // namespace

std::unique_ptr<ItemGroupHook> makeVolumeHook(frmInstall& window) { return std::make_unique<VolumeGroup>(window); }

} // namespace qzv::installer
