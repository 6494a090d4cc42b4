/*
 * Implements the per-member setters shared by both control arrays, plus the two groups.
 * OptionGroup ties its radio buttons to an exclusive QButtonGroup keyed by index; CheckGroup keeps
 * plain check boxes with a three-valued state. Changes made from code happen under QSignalBlocker,
 * so select and setState each run onClick once themselves, and clear never runs it. The template's
 * out-of-line members are instantiated here only for QRadioButton and QCheckBox.
 */
#include "installer/ControlArrays.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace qzv::installer {

// An index without a member is ignored, since member returns null.
template <typename Button>
void ControlArray<Button>::setCaption(int index, const QString& caption)
{
    if (Button* button = member(index))
        button->setText(caption);
}

template <typename Button>
void ControlArray<Button>::setMemberVisible(int index, bool visible)
{
    if (Button* button = member(index))
        button->setVisible(visible);
}

template <typename Button>
void ControlArray<Button>::setMemberEnabled(int index, bool enabled)
{
    if (Button* button = member(index))
        button->setEnabled(enabled);
}

template class ControlArray<QRadioButton>;
template class ControlArray<QCheckBox>;

OptionGroup::OptionGroup(QObject* parent) : ControlArray(parent), buttons_(new QButtonGroup(this))
{
    // Exclusive, so checking one member unchecks the others.
    buttons_->setExclusive(true);
}

void OptionGroup::add(int index, QRadioButton* button)
{
    button->setObjectName(QStringLiteral("%1(%2)").arg(objectName()).arg(index));
    buttons_->addButton(button, index);
    addMember(index, button);
    // A user's click on an unselected member; clicking the selected one changes nothing.
    connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
        if (on)
            runClick(index);
    });
}

std::optional<int> OptionGroup::selectedIndex() const
{
    std::optional<int> selected;
    // Uses the forEachVisited walk. With members 0..8 and 255, count is 10 and highest minus
    // lowest is 255, so it visits 0 to 8 and then 255.
    forEachVisited(*this, [this, &selected](int index) {
        if (!selected && member(index)->isChecked())
            selected = index;
    });
    return selected;
}

void OptionGroup::select(int index)
{
    QRadioButton* button = member(index);
    if (!button)
        return;
    {
        // Blocked so the toggled handler does not also call runClick; the call below then runs
        // exactly once, even when the button was already checked.
        const QSignalBlocker blocker(button);
        button->setChecked(true);
    }
    runClick(index);
}

void OptionGroup::clear()
{
    // An exclusive QButtonGroup will not let its checked button be unchecked, so exclusivity is
    // lifted for the loop.
    buttons_->setExclusive(false);
    for (const auto& [index, button] : members()) {
        const QSignalBlocker blocker(button);
        button->setChecked(false);
    }
    buttons_->setExclusive(true);
}

void CheckGroup::add(int index, QCheckBox* box)
{
    box->setObjectName(QStringLiteral("%1(%2)").arg(objectName()).arg(index));
    addMember(index, box);
    // Tied to clicked rather than toggled, so setCheckState and clear do not reach the handler.
    connect(box, &QCheckBox::clicked, this, [this, index] { runClick(index); });
}

int CheckGroup::state(int index) const
{
    const QCheckBox* box = member(index);
    // PartiallyChecked gives 2, checked 1, otherwise 0; an index without a member also gives 0.
    return box ? static_cast<int>(box->checkState()) == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0 : 0;
}

void CheckGroup::setState(int index, int state)
{
    QCheckBox* box = member(index);
    // An unchanged state, or a missing member, runs no handler.
    if (!box || this->state(index) == state)
        return;
    {
        const QSignalBlocker blocker(box);
        if (state == 2)
            box->setTristate(true);
        box->setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
    }
    runClick(index);
}

void CheckGroup::clear()
{
    for (const auto& [index, box] : members()) {
        const QSignalBlocker blocker(box);
        box->setCheckState(Qt::Unchecked);
    }
}

} // namespace qzv::installer
