// The installer window's item frames: one per item, with its editor and
// companions as the catalogue gives them, and its marker.
#include "installer/frmInstall.h"

#include "core/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace qzv::installer {
namespace {

QPixmap markerPixmap()
{
    // A 12-by-12 transparent image with an 8 px red disc centred in it.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 40, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 8, 8);
    return pixmap;
}

// At most six rows tall; a longer list scrolls.
void fitRows(QListWidget* list, size_t rows)
{
    // The height is min(rows, 6) rows plus the frame on both sides and 2 px. With 10 rows of 16 px
    // and a 1 px frame, that is 6 * 16 + 2 + 2 = 100.
    list->setFixedHeight(std::min<int>(static_cast<int>(rows), 6) * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
}

// One item's frame as its editor and companions go in, in catalogue order;
// every named control is also handed to `built`.
class FrameBuilder {
public:
    // The layout is cast without a check; buildItemFrame gives every frame a QVBoxLayout, and a
    // frameless item uses its host's frame.
    FrameBuilder(const Item& item, QGroupBox* frame, BuiltControls& built)
        : item_(item), frame_(frame), layout_(static_cast<QVBoxLayout*>(frame->layout())), built_(built)
    {
    }

    // The item's editor, or null for an item of no known kind.
    QObject* addEditor()
    {
        // Option and Check items become a named group of buttons inside the frame layout; Combo,
        // List and Slider items become one widget in the editor row.
        switch (item_.kind) {
        case ItemKind::Option: editor_ = addEditorGroup<QRadioButton>(new OptionGroup(frame_)); break;
        case ItemKind::Check: editor_ = addEditorGroup<QCheckBox>(new CheckGroup(frame_)); break;
        case ItemKind::Combo:
        case ItemKind::List:
        case ItemKind::Slider:
            editorWidget_ = makeEditorWidget();
            placeEditor();
            editor_ = editorWidget_;
            break;
        case ItemKind::None: break;
        }
        return editor_;
    }

    void addCompanion(const Companion& c)
    {
        QWidget* parent = frame_;
        QBoxLayout* into = layout_;
        // A companion with a parent goes into that sub-frame. The sub-frame companion must come
        // earlier in the list, because at() throws on an unknown name.
        if (!c.parent.isEmpty()) {
            const SubFrame& sub = subFrames_.at(c.parent);
            parent = sub.box;
            into = sub.layout;
        }
        QWidget* widget = makeCompanion(c, parent, into);
        // A null widget means an option-group companion, whose members are already in place, or an
        // unknown kind.
        if (!widget)
            return;
        // Marked for layoutPages to hide after measuring.
        if (c.hidden)
            widget->setProperty("qzvDesignHidden", true);
        placeCompanion(c, widget, into);
    }

    // The editor's row keeps its controls to the left.
    void finish()
    {
        // Only the owning frame's builder adds the stretch; a frameless item later inserts its
        // editor ahead of it.
        if (editorRow_ && item_.hasFrame())
            editorRow_->addStretch();
    }

private:
    // A sub-frame companion and its inner layout, kept under the companion's name.
    struct SubFrame {
        QGroupBox* box;
        QBoxLayout* layout;
    };

    template <typename T>
    T* keep(T* control)
    {
        // Every named control reaches built_ through here.
        built_.add(control);
        return control;
    }
    template <typename T>
    T* named(T* control, const QString& name)
    {
        // The name is set before built_ sees the control.
        control->setObjectName(name);
        return keep(control);
    }

    // Few short members stand side by side, others one below the other.
    template <typename Button, typename Group>
    QBoxLayout* addMembers(Group* group, QWidget* parent, QBoxLayout* into, const std::vector<Member>& members)
    {
        int captionLength = 0;
        for (const Member& m : members)
            captionLength += static_cast<int>(m.caption.size());
        // This looks at the whole item's companions, even when the members belong to a companion
        // option group.
        const bool headed = std::any_of(item_.companions.begin(), item_.companions.end(),
                                        [](const Companion& c) { return c.place == Companion::Place::BeforeMember; });
        // For example, three members "On", "Off" and "Auto" total 9 characters and sit side by
        // side; a fourth member, or any BeforeMember companion, stacks them.
        const bool across = members.size() <= 3 && captionLength <= 24 && !headed;
        QBoxLayout* row = across ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        row->setSpacing(across ? 12 : 0);
        for (const Member& m : members) {
            auto* button = new Button(m.caption, parent);
            // The group keys each button by the member's index, not by its position.
            group->add(m.index, button);
            row->addWidget(button);
            if (m.hidden)
                button->setProperty("qzvDesignHidden", true);
        }
        // The stretch keeps a side-by-side row to the left.
        if (across)
            row->addStretch();
        into->addLayout(row);
        return row;
    }

    template <typename Button, typename Group>
    Group* addEditorGroup(Group* group)
    {
        named(group, item_.boxName);   // before its members, which are named after it
        // Kept so BeforeMember companions can be inserted next to a given member.
        membersLayout_ = addMembers<Button>(group, frame_, layout_, item_.members);
        return group;
    }

    QWidget* makeEditorWidget()
    {
        switch (item_.kind) {
        case ItemKind::Combo: {
            auto* combo = named(new DropDownList(frame_), item_.boxName);
            combo->setEditable(false);
            // With AdjustToContents, the rows added here set the measured width.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // Measured with its rows, which the window puts in again as it loads.
            combo->addItems(comboRows(item_.menuNum, 0, 0));
            return combo;
        }
        case ItemKind::List: {
            auto* list = named(new QListWidget(frame_), item_.boxName);
            // These rows carry no index data; loadItem rebuilds them with each member's index.
            for (const Member& row : item_.members)
                list->addItem(row.caption);
            fitRows(list, item_.members.size());
            return list;
        }
        case ItemKind::Slider: {
            auto* slider = named(new QSlider(Qt::Horizontal, frame_), item_.boxName);
            slider->setRange(item_.sliderMin, item_.sliderMax);
            // Without a positive step or interval, the slider keeps Qt's page step and draws no
            // ticks.
            if (item_.sliderLargeStep > 0)
                slider->setPageStep(item_.sliderLargeStep);
            if (item_.sliderTickInterval > 0) {
                slider->setTickPosition(QSlider::TicksBelow);
                slider->setTickInterval(item_.sliderTickInterval);
            }
            slider->setMinimumWidth(140);
            return slider;
        }
        default: return nullptr;
        }
    }

    void placeEditor()
    {
        // The minute box joins the row of its host's hour box.
        if (!item_.hasFrame())
            editorRow_ = frame_->findChild<QHBoxLayout*>(QStringLiteral("editorRow"));
        if (!editorRow_) {
            editorRow_ = new QHBoxLayout;
            editorRow_->setObjectName(QStringLiteral("editorRow"));
            layout_->addLayout(editorRow_);
        }
        if (item_.hasFrame())
            editorRow_->addWidget(editorWidget_);
        else
            editorRow_->insertWidget(editorRow_->count() - 1, editorWidget_);   // before the row's stretch
    }

    // The companion's widget; an option group only adds its members and has none.
    QWidget* makeCompanion(const Companion& c, QWidget* parent, QBoxLayout* into)
    {
        switch (c.kind) {
        case Companion::Kind::Label: {
            QLabel* label = keep(makeLabel(parent, c.name, c.caption));
            // Room for the widest text the program puts in later.
            int widest = 0;
            for (const QString& text : c.shows)
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
            // When there are no texts to show, the label keeps the size of its caption. For
            // example, a widest text of 80 px with a 2 px margin gives 84 px.
            if (widest > 0)
                label->setMinimumWidth(widest + 2 * label->margin());
            return label;
        }
        case Companion::Kind::CheckBox: return named(new QCheckBox(c.caption, parent), c.name);
        case Companion::Kind::SubFrame: {
            auto* sub = named(new QGroupBox(c.caption, parent), c.name);
            auto* subLayout = new QVBoxLayout(sub);
            subLayout->setContentsMargins(6, 2, 6, 2);
            subLayout->setSpacing(0);
            // Registered so that later companions can name this sub-frame as their parent.
            subFrames_[c.name] = {sub, subLayout};
            QSizePolicy keep(QSizePolicy::Preferred, QSizePolicy::Fixed);
            // The fixed height is kept while the sub-frame is hidden, so the frame's layout does
            // not close up when it is hidden after measuring.
            keep.setRetainSizeWhenHidden(true);
            sub->setSizePolicy(keep);
            return sub;
        }
        case Companion::Kind::OptionGroup:
            // The members go straight into the target layout, and null tells addCompanion there is
            // nothing more to place.
            addMembers<QRadioButton>(named(new OptionGroup(parent), c.name), parent, into, c.members);
            return nullptr;
        case Companion::Kind::ListBox: {
            auto* list = named(new QListWidget(parent), c.name);
            for (const Member& row : c.members) {
                auto* entry = new QListWidgetItem(row.caption, list);
                // Each row carries its member index under Qt::UserRole.
                entry->setData(Qt::UserRole, row.index);
            }
            fitRows(list, c.members.size());
            return list;
        }
        case Companion::Kind::ComboBox: {
            auto* combo = named(new DropDownList(parent), c.name);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const Member& row : c.members)
                combo->addItem(row.caption);
            return combo;
        }
        case Companion::Kind::TextBox: {
            auto* text = named(new QLineEdit(parent), c.name);
            // Accepts at most three characters, masked, in a box four "M" widths plus 10 px wide.
            text->setMaxLength(3);
            text->setEchoMode(QLineEdit::Password);
            text->setFixedWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 10);
            return text;
        }
        }
        return nullptr;
    }

    // Where the companion stands: beside the editor, above it, or on a row below.
    void placeCompanion(const Companion& c, QWidget* widget, QBoxLayout* into)
    {
        using Place = Companion::Place;
        // Before and After need an editor row, which only Combo, List and Slider editors create;
        // otherwise the companion falls through to the later cases.
        if (c.place == Place::Before && editorRow_) {
            editorRow_->insertWidget(editorRow_->indexOf(editorWidget_), widget);
        } else if (c.place == Place::After && editorRow_) {
            editorRow_->addWidget(widget);
        } else if (c.place == Place::Above) {
            // It goes to the top of the frame's layout, or of the sub-frame's layout.
            into->insertWidget(0, widget);
        } else if (c.place == Place::BeforeMember && membersLayout_) {
            // The editor is cast to a Check or Option group according to the item's kind; its
            // member c.member marks where the companion goes.
            auto* member = item_.kind == ItemKind::Check
                               ? static_cast<QWidget*>(static_cast<CheckGroup*>(editor_)->member(c.member))
                               : static_cast<QWidget*>(static_cast<OptionGroup*>(editor_)->member(c.member));
            membersLayout_->insertWidget(membersLayout_->indexOf(member), widget);
        } else if (c.place == Place::SameRow && lastRow_) {
            // A label on a shared row is pushed to the right by a stretch.
            if (c.kind == Companion::Kind::Label)
                lastRow_->addStretch();
            lastRow_->addWidget(widget);
        } else {
            // Any other case, including SameRow with no earlier row, starts a new row at the
            // bottom.
            lastRow_ = new QHBoxLayout;
            lastRow_->addWidget(widget);
            into->addLayout(lastRow_);
        }
    }

    const Item& item_;
    QGroupBox* const frame_;
    QVBoxLayout* const layout_;
    BuiltControls& built_;
    QObject* editor_ = nullptr;
    QWidget* editorWidget_ = nullptr;   // an editor that stands in the editor's row
    // The layout holding the editor group's buttons.
    QBoxLayout* membersLayout_ = nullptr;
    // This item's own editor row, or the host's row for a frameless item.
    QHBoxLayout* editorRow_ = nullptr;
    // The latest companion row, which SameRow companions join.
    QHBoxLayout* lastRow_ = nullptr;
    std::map<QString, SubFrame> subFrames_;
};

// The marker sits in the frame's top right corner, outside the layout.
QLabel* makeMarker(QGroupBox* frame, int MenuNum)
{
    // The marker is a child of the frame but stays out of its layout; layoutPages places it, and
    // it starts hidden.
    auto* marker = new QLabel(frame);
    marker->setObjectName(QStringLiteral("imgDefault(%1)").arg(MenuNum));
    marker->setPixmap(markerPixmap());
    marker->setFixedSize(12, 12);
    marker->setProperty("qzvDesignHidden", true);
    return marker;
}

} // namespace

// Frames are parented to their item's page. A frameless item's host must be built first, because
// frames_.at throws otherwise.
void frmInstall::buildItemFrame(const Item& item, BuiltControls& built)
{
    QGroupBox* frame = nullptr;
    if (item.hasFrame()) {
        frame = new QGroupBox(item.title, pages_.at(static_cast<int>(item.page)));
        frame->setObjectName(QStringLiteral("fraMenuItem(%1)").arg(item.menuNum));
        frame->setFont(normalFont());
        frames_[item.menuNum] = frame;
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(2);
    } else {
        frame = frames_.at(item.hostItem);
    }

    FrameBuilder builder(item, frame, built);
    if (item.bound()) {
        // Only bound items get an editor and a marker; companions are added for every item.
        if (QObject* editor = builder.addEditor())
            editors_[item.menuNum] = editor;
    }
    for (const Companion& c : item.companions)
        builder.addCompanion(c);
    builder.finish();

    if (item.bound())
        markers_[item.menuNum] = makeMarker(frame, item.menuNum);
    // The flag goes on the frame in use, which for a frameless item is its host's frame.
    if (item.frameHidden)
        frame->setProperty("qzvDesignHidden", true);
}

} // namespace qzv::installer
