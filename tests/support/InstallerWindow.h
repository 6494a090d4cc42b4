#pragma once
// The installer tests' hand on the window: a user's choice in an item's
// editor, and what an option group shows.

#include "installer/frmInstall.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace qzv::test {

// A user's choice: a click, a picked row, a moved slider.
inline void choose(installer::frmInstall& w, int item, const QString& what)
{
    QObject* editor = w.Get_Item_Control(item);
    if (auto* group = qobject_cast<installer::OptionGroup*>(editor)) {
        for (const auto& [index, button] : group->members())
            if (button->text() == what)
                button->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int row = combo->findText(what);
        QVERIFY2(row >= 0, qPrintable(what));
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    } else if (auto* list = qobject_cast<QListWidget*>(editor)) {
        const QList<QListWidgetItem*> rows = list->findItems(what, Qt::MatchExactly);
        QVERIFY2(!rows.isEmpty(), qPrintable(what));
        list->setCurrentItem(rows.first());
    } else if (auto* slider = qobject_cast<QSlider*>(editor)) {
        slider->setSliderPosition(what.toInt());
        slider->triggerAction(QAbstractSlider::SliderMove);
    } else {
        QFAIL("no editor");
    }
}

// The option group's member `index` is selected.
inline bool selected(const installer::frmInstall& w, const QString& group, int index)
{
    return w.optionGroup(group)->member(index)->isChecked();
}

} // namespace qzv::test
