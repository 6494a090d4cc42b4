// Items 20 (IR control: bed, scheme, speaker) and 27 (hospital mode: mode,
// pillow-speaker voltage, speakers), which change each other's controls.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemPacking.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

// Caption given to member 0 of the IR scheme group; the handlers read it back, and while member 0
// carries it, selecting that member leaves the bed list and IR speaker disabled.
const QString Disabled = QStringLiteral("Disabled");

// One object serves items 20 and 27 so each item's handlers can reach the other's controls; every
// override treats menuNum 20 as the IR item and any other number as the hospital item.
class IrHospitalGroup final : public ItemGroupHook {
public:
    IrHospitalGroup(ItemWindow& window, const IrHospitalControls& controls) : ItemGroupHook(window), c_(controls) {}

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

    // Clearing loadedMode_ makes afterWalk run the hospital handler with mode 0 when item 27 is
    // not loaded again.
    void resetItem(const Item& item) override
    {
        if (item.menuNum == 20) {
            setEnabled({c_.lblIRmode, c_.lblIRbed}, false);
            ItemWindow::selectComboRow(bed(), 0);
            bed()->setEnabled(false);
            c_.fraIRSpkr->hide();
        } else {
            c_.lblQirIRcodes->setEnabled(false);
            c_.fraPillowSpkVolt->hide();
            c_.fraHospSpkr->hide();
            loadedMode_ = 0;
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        ItemWindow& w = window();
        if (item.menuNum == 20) {
            const IrControl fields = unpackIrControl(value);
            const bool hideExtra = namesExtra(scheme(), optDisable);
            if (!hideExtra)
                c_.fraIRSpkr->show();
            setEnabled({c_.lblIRmode, c_.lblIRbed, c_.cboIRbed}, true);
            // Scheme 0 gets two rows before item 27's state is known, so a stored second row can
            // still be shown; value 37 unpacks to bed row 5, scheme 2 and speaker 0, giving eight
            // rows with row 5 selected.
            fillBeds(fields.scheme == 0 ? 2 : bedRowCount(fields.scheme, true));
            ItemWindow::selectComboRow(bed(), fields.bedRow);
            w.Load_Option(20, fields.scheme, scheme(), optDisable);
            // After the scheme, whose handler falls back to the TV speaker, so the stored speaker shows.
            if (!hideExtra)
                irSpeaker()->select(fields.speaker);
            return;
        }
        const HospitalMode fields = unpackHospital(value);
        c_.lblQirIRcodes->setEnabled(true);
        // When namesExtra is true, the voltage and speaker frames stay hidden and the whole value
        // goes to Load_Option as the option index, not the unpacked mode.
        const bool hideExtra = namesExtra(mode(), optDisable);
        if (!hideExtra) {
            c_.fraPillowSpkVolt->show();
            c_.fraHospSpkr->show();
            w.Load_List(27, fields.voltage, voltage());
            hospSpeakers()->select(fields.speakers);
        }
        // Kept for afterWalk, because the hospital handler also changes item 20's controls and
        // must run once both items are loaded.
        loadedMode_ = fields.mode;
        w.Load_Option(27, hideExtra ? value : fields.mode, mode(), optDisable);
    }

    // ControlsLoaded is still False here, so the handler adjusts the controls but stores nothing.
    void afterWalk() override
    {
        optHosp_Click(loadedMode_);
        loadedMode_ = 0;
    }

private:
    OptionGroup* scheme() const { return c_.optIR; }
    OptionGroup* irSpeaker() const { return c_.optIRSpkr; }
    QComboBox* bed() const { return c_.cboIRbed; }
    OptionGroup* mode() const { return c_.optHosp; }
    OptionGroup* hospSpeakers() const { return c_.optHospSpkr; }
    QListWidget* voltage() const { return c_.lstPillowSpkVolt; }

    // Rows are captioned 1 to rows; the blocker keeps the clear and refill from emitting the
    // combo's change signals.
    void fillBeds(int rows)
    {
        const QSignalBlocker blocker(bed());
        bed()->clear();
        for (int r = 1; r <= rows; ++r)
            bed()->addItem(QString::number(r));
    }

    void setIrSpeakerEnabled(bool enabled)
    {
        c_.fraIRSpkr->setEnabled(enabled);
        setMembersEnabled(irSpeaker(), {0, 1}, enabled);
    }

    // A missing selection counts as 0; bed row 3, scheme 1 and speaker 1 pack to 3 + 16 + 64 = 83.
    void storeIrControl()
    {
        window().storeItem(20, packIrControl(selectedRow(bed()), ItemWindow::Get_Option_Index(scheme()),
                                             ItemWindow::Get_Option_Index(irSpeaker())));
    }

    void storeHospital()
    {
        window().storeItem(27, packHospital(ItemWindow::Get_Option_Index(mode()), selectedRow(voltage()),
                                            ItemWindow::Get_Option_Index(hospSpeakers())));
    }

    // A non-zero scheme enables the bed list but resets the speaker to member 0 and disables it;
    // scheme 0 enables both unless its caption is Disabled, in which case both are disabled.
    void optIR_Click(int Index)
    {
        ItemWindow& w = window();
        const bool hospitalCodesOff = scheme()->member(0)->text() == Disabled;
        if (Index != 0 || hospitalCodesOff) {
            setEnabled({c_.cboIRbed, c_.lblIRbed}, Index != 0);
            c_.fraIRSpkr->setEnabled(false);
            irSpeaker()->select(0);
            setIrSpeakerEnabled(false);
        } else {
            setEnabled({c_.cboIRbed, c_.lblIRbed}, true);
            setIrSpeakerEnabled(true);
        }
        // During a load, loadItem fills and selects the bed list itself.
        if (!w.ControlsLoaded)
            return;
        const bool hospitalActive = itemActive(27);
        // Scheme 0 gives two rows with row 1 selected while item 27 is active, else one row at row
        // 0; scheme 1 gives nine rows and the others eight.
        fillBeds(bedRowCount(Index, hospitalActive));
        ItemWindow::selectComboRow(bed(), bedRowAfterScheme(Index, hospitalActive));
        storeIrControl();
    }

    void cboIRbed_Click() { storeIrControl(); }
    void optIRSpkr_Click(int) { storeIrControl(); }

    // A non-zero mode enables the pillow-speaker controls unless HideExtra27 is set and captions
    // IR scheme 0 Disabled; mode 0 resets and disables them and re-enables item 20 when it is
    // active.
    void optHosp_Click(int Index)
    {
        ItemWindow& w = window();
        if (Index != 0) {
            if (!w.HideExtra27) {
                setEnabled({c_.fraPillowSpkVolt, c_.lstPillowSpkVolt, c_.fraHospSpkr}, true);
                setMembersEnabled(hospSpeakers(), {0, 1, 2}, true);
            }
            scheme()->setCaption(0, Disabled);
            if (isSelected(scheme(), 0)) {
                ItemWindow::selectComboRow(bed(), 1);
                setEnabled({c_.cboIRbed, c_.lblIRbed}, false);
                irSpeaker()->select(0);
            }
            setIrSpeakerEnabled(false);
        } else {
            c_.fraPillowSpkVolt->setEnabled(false);
            setListIndex(voltage(), 0);
            voltage()->setEnabled(false);
            hospSpeakers()->select(0);
            setMembersEnabled(hospSpeakers(), {0, 1, 2}, false);
            c_.fraHospSpkr->setEnabled(false);
            w.Check_Default(20);
            if (itemActive(20)) {
                c_.lblIRmode->setEnabled(true);
                w.fraMenuItem(20)->setEnabled(true);
                setMembersEnabled(scheme(), {0, 1}, true);
                // Member 0 is Disabled only while item 27 is inactive; otherwise selected scheme 0
                // enables the bed list and speaker below.
                scheme()->setCaption(0, !itemActive(27) ? Disabled : QStringLiteral("Kelvane Hospital"));
                if (isSelected(scheme(), 0)) {
                    const bool enable = scheme()->member(0)->text() != Disabled;
                    setEnabled({c_.cboIRbed, c_.lblIRbed}, enable);
                    setIrSpeakerEnabled(enable);
                }
            }
        }
        // Stores the Index passed in, not the group's selection.
        if (w.ControlsLoaded)
            w.storeItem(27, packHospital(Index, selectedRow(voltage()), ItemWindow::Get_Option_Index(hospSpeakers())));
    }

    void lstPillowSpkVolt_Click() { storeHospital(); }
    void optHospSpkr_Click(int) { storeHospital(); }

    const IrHospitalControls c_;
    int loadedMode_ = 0;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeIrHospitalHook(ItemWindow& window, const IrHospitalControls& controls)
{
    return std::make_unique<IrHospitalGroup>(window, controls);
}

} // namespace qzv::installer
