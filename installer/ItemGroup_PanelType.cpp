// Item 113: the panel type and the flag of the hidden check box, which the
// access code typed into the masked box reveals.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemPacking.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QSettings>

namespace qzv::installer {
namespace {

// Runs the handler after every key released in the box.
class KeyUpFilter final : public QObject {
public:
    // Parented to the watched box, which therefore owns and deletes it.
    KeyUpFilter(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            handler_();
        // The base filter returns false, so the key still reaches the box.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

class PanelTypeGroup final : public ItemGroupHook {
public:
    PanelTypeGroup(ItemWindow& window, const PanelTypeControls& controls) : ItemGroupHook(window), c_(controls) {}

    void bindHandlers(const Item&) override
    {
        types()->onClick = [this](int index) { optPanelType_Click(index); };
        onChange(flag(), [this] { chkKZBDisable_Click(); });
        code()->installEventFilter(new KeyUpFilter(code(), [this] { txtKZBDisable_KeyUp(); }));
    }

    void resetItem(const Item&) override { code()->hide(); }

    // Unless namesExtra is true, the value is split: 130 gives type 2 with the flag ticked and
    // shows the code box; otherwise the raw value is the option index.
    void loadItem(const Item&, int value, const QString& optDisable) override
    {
        int member = value;
        if (!namesExtra(types(), optDisable)) {
            const PanelType fields = unpackPanelType(value);
            code()->show();
            setChecked(flag(), fields.flag);
            member = fields.type;
        } else {
            code()->hide();
        }
        window().Load_Option(113, member, types(), optDisable);
    }

private:
    OptionGroup* types() const { return c_.optPanelType; }
    QCheckBox* flag() const { return c_.chkKZBDisable; }
    QLineEdit* code() const { return c_.txtKZBDisable; }

    // The flag's current tick is packed with the new type, so neither control loses the other's
    // part of the byte.
    void optPanelType_Click(int Index) { window().storeItem(113, packPanelType(Index, flag()->isChecked())); }

    void chkKZBDisable_Click()
    {
        window().storeItem(113, packPanelType(ItemWindow::Get_Option_Index(types()), flag()->isChecked()));
    }

    // Only an exact match of the whole text acts: the flag box appears, and the code box is
    // emptied and hidden.
    void txtKZBDisable_KeyUp()
    {
        if (code()->text() != installerAccessCode())
            return;
        flag()->show();
        code()->clear();
        code()->hide();
    }

    const PanelTypeControls c_;
};

} // namespace

// Read from application settings at each call, with a built-in fallback when the key is absent.
QString installerAccessCode()
{
    return QSettings().value(QStringLiteral("Properties/InstallerAccessCode"), QStringLiteral("KZB")).toString();
}

std::unique_ptr<ItemGroupHook> makePanelTypeHook(ItemWindow& window, const PanelTypeControls& controls)
{
    return std::make_unique<PanelTypeGroup>(window, controls);
}

} // namespace qzv::installer
