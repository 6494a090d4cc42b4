// Items 35, 87 and 93 (an option with an extra box weighted into the value),
// 40 (Auto CAM) and 42 (the input bit mask with its three-state "All Inputs").
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemPacking.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace qzv::installer {
namespace {

// All Inputs is check member 8, after the eight input boxes 0 to 7 whose bits make item 42.
constexpr int AllInputs = 8;

class InputsGroup final : public ItemGroupHook {
public:
    InputsGroup(ItemWindow& window, const InputsControls& controls) : ItemGroupHook(window), c_(controls) {}

    void bindHandlers(const Item& item) override
    {
        const int n = item.menuNum;
        switch (n) {
        case 40:
            options(n)->onClick = [this](int index) { optAutoCAM_Click(index); };
            break;
        case 42:
            inputs()->onClick = [this](int index) { chkAutoInputs_Click(index); };
            break;
        default:
            options(n)->onClick = [this, n](int index) { option_Click(n, index); };
            onChange(box(n), [this, n] { box_Click(n); });
            break;
        }
    }

    // Item 40 has nothing to reset and item 42 only greys its label. Items 35, 87 and 93 hide
    // their extra box and its frame, and 93 also hides option member 2.
    void resetItem(const Item& item) override
    {
        const int n = item.menuNum;
        if (n == 40)
            return;
        if (n == 42) {
            c_.lblAIS->setEnabled(false);
            return;
        }
        if (n == 93)
            options(n)->setMemberVisible(2, false);
        box(n)->hide();
        c_.of(n).frame->hide();
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        const int n = item.menuNum;
        if (n == 40) {
            ItemGroupHook::loadItem(item, value, optDisable);
            return;
        }
        if (n == 42) {
            setAllInputs(allInputsState(value));
            c_.lblAIS->setEnabled(true);
            ItemGroupHook::loadItem(item, value, optDisable);
            return;
        }
        int member = value;
        // When loading raises no extra flag, the box is shown and the value is unpacked into an
        // option and a tick. Otherwise the whole value selects the option member.
        if (!namesExtra(options(n), optDisable)) {
            const OptionWithBox fields = unpackOptionWithBox(n, value);
            c_.of(n).frame->show();
            setChecked(box(n), fields.ticked);
            box(n)->show();
            member = fields.option;
        }
        window().Load_Option(n, member, options(n), optDisable);
    }

private:
    OptionGroup* options(int n) const { return n == 40 ? c_.aux.optAutoCAM : c_.of(n).options; }
    QCheckBox* box(int n) const { return c_.of(n).box; }
    CheckGroup* inputs() const { return c_.chkAutoInputs; }

    void option_Click(int n, int Index)
    {
        ItemWindow& w = window();
        QWidget* frame = c_.of(n).frame;
        // Option 0 clears and greys the box. Any other option enables it, unless hideExtraFlag
        // says the extra control is hidden for this item.
        if (Index == 0) {
            setChecked(box(n), false);
            box(n)->setEnabled(false);
            frame->setEnabled(false);
        } else if (!*w.hideExtraFlag(n)) {
            box(n)->setEnabled(true);
            frame->setEnabled(true);
        }
        if (n == 93)
            wallPanelReaction(w, c_.aux, Index);
        w.storeItem(n, packOptionWithBox(n, Index, box(n)->isChecked()));
    }

    void box_Click(int n)
    {
        window().storeItem(n, packOptionWithBox(n, ItemWindow::Get_Option_Index(options(n)), box(n)->isChecked()));
    }

    void optAutoCAM_Click(int Index)
    {
        autoCamReaction(window(), c_.aux, Index);
        window().storeItem(40, Index);
    }

    // A user's click on the grey box ticks it; on an unticked one it never makes it grey.
    void setAllInputs(int state)
    {
        inputs()->setState(AllInputs, state);
        keepTwoStateClicks();
    }
    // Tristate is on only while the box is grey, so a click on it goes to ticked and the grey
    // state is never reached by clicking.
    void keepTwoStateClicks() { inputs()->member(AllInputs)->setTristate(inputs()->state(AllInputs) == 2); }

    void chkAutoInputs_Click(int Index)
    {
        if (Index == AllInputs)
            keepTwoStateClicks();
        ItemWindow& w = window();
        // Nothing is stored before ControlsLoaded is set.
        if (!w.ControlsLoaded)
            return;
        CheckGroup* boxes = inputs();
        int value = 0;
        if (Index == AllInputs) {
            const int state = boxes->state(AllInputs);
            if (state == 1) {
                // Ticking All Inputs stores 255, all eight bits, even when some boxes are hidden.
                value = 255;
                for (int i = 0; i < AllInputs; ++i) {
                    // setState on box i can call back into this handler, and that call ends by
                    // clearing busy_. busy_ is therefore raised again before each box, so those
                    // calls store nothing.
                    busy_ = true;
                    if (!boxes->member(i)->isHidden())
                        boxes->setState(i, 1);
                }
                busy_ = false;
            } else if (state == 0) {
                for (int i = 0; i < AllInputs; ++i) {
                    busy_ = true;
                    boxes->setState(i, 0);
                }
                busy_ = false;
            } else {
                // A grey All Inputs stores nothing, because busy_ blocks the store and is then
                // cleared.
                busy_ = true;
            }
        } else if (!busy_) {
            // A single box rebuilds the mask from the ticked boxes, so boxes 0 and 2 give 5. All
            // Inputs is then updated to match.
            for (int i = 0; i < AllInputs; ++i)
                if (boxes->state(i) == 1)
                    value |= 1 << i;
            setAllInputs(allInputsState(value));
        }
        if (!busy_)
            w.storeItem(42, value);
        busy_ = false;
    }

    // AutoInputsBusy: the handler itself ticks or clears the boxes.
    bool busy_ = false;
    const InputsControls c_;
};

} // namespace

std::unique_ptr<ItemGroupHook> makeInputsHook(ItemWindow& window, const InputsControls& controls)
{
    return std::make_unique<InputsGroup>(window, controls);
}

} // namespace qzv::installer
