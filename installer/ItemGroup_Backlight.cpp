// Item 99: a manual backlight level in the list, or a mode on the options,
// with the placeholder row "None" while a mode is chosen.
#include "installer/ItemGroupHooks.h"

#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemPacking.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

// The placeholder row shown while a mode, not a level, is chosen.
const QString None = QStringLiteral("None");

class BacklightGroup final : public ItemGroupHook {
public:
    BacklightGroup(ItemWindow& window, const BacklightControls& controls) : ItemGroupHook(window), c_(controls) {}

    // Item 99 is this group's only item, so the item passed in is not looked at.
    void bindHandlers(const Item&) override
    {
        onChange(levels(), [this] { cboBacklight_Click(); });
        c_.cboBacklight->onDropDown = [this] { cboBacklight_DropDown(); };
        modes()->onClick = [this](int index) { optBacklight_Click(index); };
    }

    void resetItem(const Item&) override
    {
        caption()->setEnabled(false);
        ItemWindow::Set_Options_State(QStringLiteral("disable"), modes());
        // The rows of the document's model, also after File > New or Open in this window.
        window().fillBacklightList(Program.ChassisID, Program.HVMNVRAMVer);
    }

    // A value below 201 is a manual level. It is shown as text in the list, for example 150 as
    // "150", and the options are refreshed with those in optDisable hidden. A value of 201 or more
    // is a mode, mapped to an option member by backlightOption, or to -1 when there is no match.
    void loadItem(const Item&, int value, const QString& optDisable) override
    {
        ItemWindow& w = window();
        caption()->setEnabled(true);
        w.ValuesShown = true;
        levels()->setEnabled(true);
        if (value < 201) {
            ItemWindow::showComboText(levels(), QString::number(value));
            ItemWindow::Set_Options_State(QStringLiteral("refresh"), modes());
            bool unused = false;
            ItemWindow::Hide_Options(modes(), optDisable, unused);
        } else {
            w.Load_Option(99, backlightOption(value).value_or(-1), modes(), optDisable);
        }
    }

private:
    QComboBox* levels() const { return c_.cboBacklight; }
    OptionGroup* modes() const { return c_.optBacklight; }
    QLabel* caption() const { return c_.lblBacklight; }
    // The Default template allows one more row (201) than any other template (200) before the
    // placeholder is trimmed.
    static bool defaultTemplate() { return Program.IMTemplate == QLatin1String("Default"); }

    // Removing the selected row leaves no row selected.
    void removeFirstRow()
    {
        QComboBox* combo = levels();
        const QSignalBlocker blocker(combo);
        const bool wasSelected = combo->currentIndex() == 0;
        combo->removeItem(0);
        if (wasSelected)
            combo->setCurrentIndex(-1);
    }

    // Trims the list from the top before it opens: to 201 rows, and to 200 when the template is
    // not Default. A non-Default list of 202 rows therefore loses its first two rows. If that
    // leaves no row selected, row 0 is selected.
    void cboBacklight_DropDown()
    {
        if (levels()->count() > 201)
            removeFirstRow();
        if (!defaultTemplate() && levels()->count() > 200)
            removeFirstRow();
        if (levels()->currentIndex() < 0)
            ItemWindow::selectComboRow(levels(), 0);
    }

    void cboBacklight_Click()
    {
        caption()->setText(QStringLiteral("Manual Setting"));
        const std::optional<int> level = shownNumber(levels());
        // "None" still yields a number (0), so the placeholder has to be excluded by its text.
        if (!level || levels()->currentText() == None)
            return;
        // Only lists longer than five rows clear the mode options and name the level Static or
        // Dynamic. A five-row list keeps "Manual Setting".
        if (levels()->count() > 5) {
            modes()->clear();
            caption()->setText(backlightLevelKind(*level) == BacklightShown::Static ? QStringLiteral("Manual Static")
                                                                                    : QStringLiteral("Manual Dynamic"));
        }
        window().storeItem(99, *level);
    }

    void optBacklight_Click(int Index)
    {
        caption()->setText(QStringLiteral("Manual Setting"));
        // Trims an over-long list before inserting the placeholder.
        if (levels()->count() > (defaultTemplate() ? 201 : 200))
            removeFirstRow();
        // One placeholder at most, also on the five-row list.
        if (levels()->itemText(0) != None) {
            const QSignalBlocker blocker(levels());
            levels()->insertItem(0, None);
        }
        ItemWindow::selectComboRow(levels(), 0);
        // The chosen mode is stored as its packed value, not as the option index.
        window().storeItem(99, backlightModeValue(Index));
    }

    const BacklightControls c_;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeBacklightHook(ItemWindow& window, const BacklightControls& controls)
{
    return std::make_unique<BacklightGroup>(window, controls);
}

} // namespace qzv::installer
