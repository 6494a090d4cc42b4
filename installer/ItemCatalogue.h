#pragma once
// The installer items as data: where each item stands, which editor shows it,
// its members or rows, its companion controls and its place on the Index page.
// The window builds itself from this table and the shipped empty document's
// Install rows (Caption, BoxName) are generated from it. No widgets here.

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace qzv::installer {

// Pages in tab order; page k is fraTab(k) and belongs to tab k + 1.
enum class Page { Index = 0, User, Tuning, Audio, AuxInputs, StbIo, Video, Hospital, MpiIo };
inline constexpr int PageCount = 9;
const char* pageCaption(Page page);

// From the first three letters of BoxName.
enum class ItemKind { None, Option, Check, Combo, List, Slider };
ItemKind kindOfBoxName(const QString& boxName);

// Who writes the item's handlers and packing: the simple families follow the
// kind; every other group has a hook of its own (ItemGroups.h).
enum class ItemGroup {
    Family,        // option, row index, number, ItemData, slider, check bits
    DataChannel,   // 119, 120, 121, 122
    StartChannel,  // 4, 104 (46 is an option-family member acted on by 4, 40, 93)
    Volume,        // 7, 8, 9
    IrHospital,    // 20, 27
    Inputs,        // 35, 40, 42, 87, 93
    Backlight,     // 99
    PanelType,     // 113
    AudioMenu,     // 49, 101, 118
};
inline constexpr int ItemGroupCount = 9;

// What the family handler stores for a combo box or a list.
enum class ValueRule { Index, RowIndex, Number, ItemData, Position, Bits };

struct Member {
    int index;
    QString caption;
    bool hidden = false;
};

// A control in an item's frame besides its editor, reached by name.
struct Companion {
    enum class Kind { Label, CheckBox, SubFrame, OptionGroup, ListBox, ComboBox, TextBox };
    // Beside the editor, above it, on a row of its own below, on the row of
    // the companion before it, or in the editor's members before `member`.
    enum class Place { Below, Before, After, Above, SameRow, BeforeMember };
    Kind kind;
    QString name;
    QString caption;
    std::vector<Member> members = {};   // option members or list rows (ItemData = index)
    QString parent = {};                // a sub-frame's name, or empty for the item frame
    bool hidden = false;
    Place place = Place::Below;
    int member = -1;
    QStringList shows = {};             // texts the program gives a label later
};

struct Item {
    int menuNum;
    QString title;          // frame caption as designed
    Page page;
    QString boxName;        // empty: no editor
    ItemKind kind = ItemKind::None;
    ValueRule rule = ValueRule::Index;
    ItemGroup group = ItemGroup::Family;
    std::vector<Member> members = {};    // option or check members, list rows
    int sliderMin = 0;
    int sliderMax = 0;
    int sliderLargeStep = 0;     // 0: the toolkit's own
    int sliderTickInterval = 0;  // 0: no ticks
    std::vector<Companion> companions = {};
    QString indexText = {};   // when it differs from " " + title
    bool frameHidden = false; // 12, 25, 102
    int hostItem = 0;         // item whose frame holds this editor (122 sits in 121)
    int defaultValue = 0;     // a plausible factory value for the shipped templates

    bool bound() const { return !boxName.isEmpty(); }
    bool hasFrame() const { return hostItem == 0; }
    QString indexEntryText() const { return indexText.isEmpty() ? QLatin1Char(' ') + title : indexText; }
    // The Caption the shipped data gives the item: its frame title, or its
    // Index text where the title carries no item number (121).
    QString shippedCaption() const
    {
        return title.startsWith(QLatin1Char('#')) ? title : indexEntryText().trimmed();
    }
};

// Every item with a frame or an editor (83), in item order.
std::span<const Item> itemCatalogue();
// The item, or null when it has no frame and no editor.
const Item* findItem(int menuNum);

// The rows the window puts into a combo box when it loads (item 20: its bed
// list cboIRbed); the backlight rows depend on the model.
QStringList comboRows(int menuNum, int chassisId, int nvramVersion);

// The Index page's visible entries, column by column (14 rows each, 68 in all).
inline constexpr int IndexRows = 14;
inline constexpr int IndexColumns = 5;
std::span<const int> indexOrder();
// Entries that exist but stay hidden: 122 on the Index page, 12 and 25 on the Hospital page.
std::span<const int> hiddenIndexEntries();

// The page an Index jump goes to, for every bound item; Page::Index for none.
Page jumpPage(int menuNum);

} // namespace qzv::installer
