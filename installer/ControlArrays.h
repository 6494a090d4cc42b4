#pragma once
// Control arrays: a group of option buttons or check boxes keyed by index,
// gaps allowed (members 0..8 and 255). Selecting or ticking a member from code
// runs the group's click handler as a user's click does.

#include <QObject>

#include <functional>
#include <map>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace qzv::installer {

// Base of both groups: members by index, visited in index order.
template <typename Button>
class ControlArray : public QObject {
public:
    using QObject::QObject;

    Button* member(int index) const
    {
        const auto found = members_.find(index);
        return found == members_.end() ? nullptr : found->second;
    }
    bool has(int index) const { return members_.count(index) != 0; }
    int count() const { return static_cast<int>(members_.size()); }
    int lowest() const { return members_.empty() ? 0 : members_.begin()->first; }
    int highest() const { return members_.empty() ? -1 : members_.rbegin()->first; }
    const std::map<int, Button*>& members() const { return members_; }

    void setCaption(int index, const QString& caption);
    void setMemberVisible(int index, bool visible);
    void setMemberEnabled(int index, bool enabled);

    // Index of the member that raised the click, for the handler.
    std::function<void(int)> onClick;

protected:
    void addMember(int index, Button* button) { members_[index] = button; }
    void runClick(int index)
    {
        if (onClick)
            onClick(index);
    }

private:
    std::map<int, Button*> members_;
};

class OptionGroup final : public ControlArray<QRadioButton> {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);

    // The member becomes the group's name with its index, "optAC(1)".
    void add(int index, QRadioButton* button);
    // Get_Option_Index's walk: the first selected member, lowest index first.
    std::optional<int> selectedIndex() const;
    // Selects the member and runs the click handler, even when it was selected.
    void select(int index);
    // No member selected; no handler runs.
    void clear();

private:
    QButtonGroup* buttons_;
};

class CheckGroup final : public ControlArray<QCheckBox> {
    Q_OBJECT
public:
    using ControlArray::ControlArray;

    void add(int index, QCheckBox* box);
    // 0 unticked, 1 ticked, 2 grey.
    int state(int index) const;
    // Runs the click handler when the state changes, as a user's click does.
    void setState(int index, int state);
    // Every member unticked; no handler runs.
    void clear();
};

// The members of a group visited as Set_Options_State and Get_Option_Index
// visit them: without gaps every index; with gaps the indexes from the lowest
// to count - 2, then the highest.
template <typename Group, typename Visit>
void forEachVisited(const Group& group, Visit visit)
{
    if (group.count() == 0)
        return;
    const bool gaps = group.count() - 1 != group.highest() - group.lowest();
    const int last = gaps ? group.count() - 2 : group.highest();
    for (int index = group.lowest(); index <= last; ++index)
        if (group.has(index))
            visit(index);
    if (gaps && group.has(group.highest()))
        visit(group.highest());
}

} // namespace qzv::installer
