// Items 20 (IR control: bed, scheme, speaker) and 27 (hospital mode: mode,
// pillow-speaker voltage, speakers), which change each other's controls.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ItemPacking.h"
#include "installer/frmInstall.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

const QString Disabled = QStringLiteral("Disabled");

class IrHospitalGroup final : public ItemGroupHook {
public:
    using ItemGroupHook::ItemGroupHook;

    void bindHandlers(const Item& item) override
    {
        if (item.menuNum == 20) {
            scheme()->onClick = [this](int index) { optIR_Click(index); };
            onChange(bed(), [this] { cboIRbed_Click(); });
            irSpeaker()->onClick = [this](int index) { optIRSpkr_Click(index); };
        } else {
            mode()->onClick = [this](int index) { optHosp_Click(index); };
            onChange(voltage(), [this] { lstPillowSpkVolt_Click(); });
            hospSpeakers()->onClick = [this](int index) { optHospSpkr_Click(index); };
        }
    }

    void resetItem(const Item& item) override
    {
        frmInstall& w = window();
        if (item.menuNum == 20) {
            setEnabled(w, {"lblIRmode", "lblIRbed"}, false);
            frmInstall::selectComboRow(bed(), 0);
            bed()->setEnabled(false);
            widget(w, "fraIRSpkr")->hide();
        } else {
            setEnabled(w, {"lblQirIRcodes"}, false);
            widget(w, "fraPillowSpkVolt")->hide();
            widget(w, "fraHospSpkr")->hide();
            loadedMode_ = 0;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        frmInstall& w = window();
        if (item.menuNum == 20) {
            const IrControl fields = unpackIrControl(value);
            const bool hideExtra = namesExtra(scheme(), optDisable);
            if (!hideExtra)
                widget(w, "fraIRSpkr")->show();
            setEnabled(w, {"lblIRmode", "lblIRbed", "cboIRbed"}, true);
            fillBeds(fields.scheme == 0 ? 2 : bedRowCount(fields.scheme, true));
            frmInstall::selectComboRow(bed(), fields.bedRow);
            w.Load_Option(20, fields.scheme, scheme(), optDisable);
            // After the scheme, whose handler falls back to the TV speaker, so the stored speaker shows.
            if (!hideExtra)
                irSpeaker()->select(fields.speaker);
            return;
        }
        const HospitalMode fields = unpackHospital(value);
        setEnabled(w, {"lblQirIRcodes"}, true);
        const bool hideExtra = namesExtra(mode(), optDisable);
        if (!hideExtra) {
            widget(w, "fraPillowSpkVolt")->show();
            widget(w, "fraHospSpkr")->show();
            w.Load_List(27, fields.voltage, voltage());
            hospSpeakers()->select(fields.speakers);
        }
        loadedMode_ = fields.mode;
        w.Load_Option(27, hideExtra ? value : fields.mode, mode(), optDisable);
    }

    void afterWalk() override
    {
        optHosp_Click(loadedMode_);
        loadedMode_ = 0;
    }

private:
    OptionGroup* scheme() const { return window().optionGroup(QStringLiteral("optIR")); }
    OptionGroup* irSpeaker() const { return window().optionGroup(QStringLiteral("optIRSpkr")); }
    QComboBox* bed() const { return window().control<QComboBox>(QStringLiteral("cboIRbed")); }
    OptionGroup* mode() const { return window().optionGroup(QStringLiteral("optHosp")); }
    OptionGroup* hospSpeakers() const { return window().optionGroup(QStringLiteral("optHospSpkr")); }
    QListWidget* voltage() const { return window().control<QListWidget>(QStringLiteral("lstPillowSpkVolt")); }

    void fillBeds(int rows)
    {
        const QSignalBlocker blocker(bed());
        bed()->clear();
        for (int r = 1; r <= rows; ++r)
            bed()->addItem(QString::number(r));
    }

    void setIrSpeakerEnabled(bool enabled)
    {
        widget(window(), "fraIRSpkr")->setEnabled(enabled);
        setMembersEnabled(irSpeaker(), {0, 1}, enabled);
    }

    void storeIrControl()
    {
        window().storeItem(20, packIrControl(selectedRow(bed()), frmInstall::Get_Option_Index(scheme()),
                                             frmInstall::Get_Option_Index(irSpeaker())));
    }

    void storeHospital()
    {
        window().storeItem(27, packHospital(frmInstall::Get_Option_Index(mode()), selectedRow(voltage()),
                                            frmInstall::Get_Option_Index(hospSpeakers())));
    }

    void optIR_Click(int Index)
    {
        frmInstall& w = window();
        const bool hospitalCodesOff = scheme()->member(0)->text() == Disabled;
        if (Index != 0 || hospitalCodesOff) {
            setEnabled(w, {"cboIRbed", "lblIRbed"}, Index != 0);
            widget(w, "fraIRSpkr")->setEnabled(false);
            irSpeaker()->select(0);
            setIrSpeakerEnabled(false);
        } else {
            setEnabled(w, {"cboIRbed", "lblIRbed"}, true);
            setIrSpeakerEnabled(true);
        }
        if (!w.ControlsLoaded)
            return;
        const bool hospitalActive = itemActive(27);
        fillBeds(bedRowCount(Index, hospitalActive));
        frmInstall::selectComboRow(bed(), bedRowAfterScheme(Index, hospitalActive));
        storeIrControl();
    }

    void cboIRbed_Click() { storeIrControl(); }
    void optIRSpkr_Click(int) { storeIrControl(); }

    void optHosp_Click(int Index)
    {
        frmInstall& w = window();
        if (Index != 0) {
            if (!w.HideExtra27) {
                setEnabled(w, {"fraPillowSpkVolt", "lstPillowSpkVolt", "fraHospSpkr"}, true);
                setMembersEnabled(hospSpeakers(), {0, 1, 2}, true);
            }
            scheme()->setCaption(0, Disabled);
            if (isSelected(scheme(), 0)) {
                frmInstall::selectComboRow(bed(), 1);
                setEnabled(w, {"cboIRbed", "lblIRbed"}, false);
                irSpeaker()->select(0);
            }
            setIrSpeakerEnabled(false);
        } else {
            widget(w, "fraPillowSpkVolt")->setEnabled(false);
            setListIndex(voltage(), 0);
            voltage()->setEnabled(false);
            hospSpeakers()->select(0);
            setMembersEnabled(hospSpeakers(), {0, 1, 2}, false);
            widget(w, "fraHospSpkr")->setEnabled(false);
            w.Check_Default(20);
            if (itemActive(20)) {
                setEnabled(w, {"lblIRmode"}, true);
                w.fraMenuItem(20)->setEnabled(true);
                setMembersEnabled(scheme(), {0, 1}, true);
                scheme()->setCaption(0, !itemActive(27) ? Disabled : QStringLiteral("Kelvane Hospital"));
                if (isSelected(scheme(), 0)) {
                    const bool enable = scheme()->member(0)->text() != Disabled;
                    setEnabled(w, {"cboIRbed", "lblIRbed"}, enable);
                    setIrSpeakerEnabled(enable);
                }
            }
        }
        if (w.ControlsLoaded)
            w.storeItem(27, packHospital(Index, selectedRow(voltage()), frmInstall::Get_Option_Index(hospSpeakers())));
    }

    void lstPillowSpkVolt_Click() { storeHospital(); }
    void optHospSpkr_Click(int) { storeHospital(); }

    int loadedMode_ = 0;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeIrHospitalHook(frmInstall& window)
{
    return std::make_unique<IrHospitalGroup>(window);
}

} // namespace qzv::installer
