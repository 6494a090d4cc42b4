/*
 * Builds, once, the static table of installer-menu items used by the window and its index. Each
 * Item carries its menu number, title, page, control name, kind, value rule, members, companion
 * controls and default. Small builder functions fill these fields. buildCatalogue adds the items
 * page by page and then sorts them by menuNum, which is what findItem's binary search needs.
 * comboRows supplies each combo's rows by item number and chassis. indexOrder and
 * hiddenIndexEntries return fixed number lists.
 */
#include "installer/ItemCatalogue.h"

#include <algorithm>
#include <array>

namespace qzv::installer {
namespace {

using K = Companion::Kind;
using P = Companion::Place;

// Numbers the members from 0 in the order given: {"Disabled", "Enabled"} gives 0 Disabled and 1
// Enabled.
std::vector<Member> captions(std::initializer_list<const char*> texts)
{
    std::vector<Member> members;
    int index = 0;
    for (const char* text : texts)
        members.push_back({index++, QString::fromUtf8(text)});
    return members;
}

std::vector<Member> disabledEnabled() { return captions({"Disabled", "Enabled"}); }
std::vector<Member> disableEnable() { return captions({"Disable", "Enable"}); }

// Marks as hidden each member whose index appears in `hidden`. Members keep their place and index,
// so the other members' values do not shift.
std::vector<Member> hide(std::vector<Member> members, std::initializer_list<int> hidden)
{
    for (Member& member : members)
        if (std::find(hidden.begin(), hidden.end(), member.index) != hidden.end())
            member.hidden = true;
    return members;
}

// The caption defaults to empty and the place to Below. The two empty fields are the members and
// the sub-frame name.
Companion label(const char* name, const char* caption = "", P place = P::Below, bool hidden = false)
{
    return {K::Label, QString::fromUtf8(name), QString::fromUtf8(caption), {}, {}, hidden, place};
}

// A label whose text the program changes: the frame keeps room for each of `texts`.
Companion showing(Companion label, QStringList texts)
{
    label.shows = std::move(texts);
    return label;
}

// Places the label before the member with index `member`: item 97's Line Output label sits before
// member 9.
Companion labelAt(const char* name, const char* caption, int member)
{
    return {K::Label, QString::fromUtf8(name), QString::fromUtf8(caption), {}, {}, false, P::BeforeMember, member};
}

// An option's value is the index of the chosen member (ValueRule::Index). The group defaults to
// Family.
Item option(int n, const char* title, Page page, const char* box, std::vector<Member> members,
            ItemGroup group = ItemGroup::Family)
{
    Item item{n, QString::fromUtf8(title), page, QString::fromUtf8(box), ItemKind::Option};
    item.rule = ValueRule::Index;
    item.group = group;
    item.members = std::move(members);
    return item;
}

// A combo's rows are not stored in the Item; comboRows gives them by item number.
Item combo(int n, const char* title, Page page, const char* box, ValueRule rule,
           ItemGroup group = ItemGroup::Family)
{
    Item item{n, QString::fromUtf8(title), page, QString::fromUtf8(box), ItemKind::Combo};
    item.rule = rule;
    item.group = group;
    return item;
}

// A slider takes its value from its position within low..high.
Item slider(int n, const char* title, Page page, const char* box, int low, int high,
            ItemGroup group = ItemGroup::Family)
{
    Item item{n, QString::fromUtf8(title), page, QString::fromUtf8(box), ItemKind::Slider};
    item.rule = ValueRule::Position;
    item.group = group;
    item.sliderMin = low;
    item.sliderMax = high;
    return item;
}

// A large step of 5 with ticks every `tick` positions (the small step is 1).
Item stepped(Item item, int tick)
{
    item.sliderLargeStep = 5;
    item.sliderTickInterval = tick;
    return item;
}

// Check boxes use the Bits rule, and the caller must always give the group.
Item checks(int n, const char* title, Page page, const char* box, std::vector<Member> members, ItemGroup group)
{
    Item item{n, QString::fromUtf8(title), page, QString::fromUtf8(box), ItemKind::Check};
    item.rule = ValueRule::Bits;
    item.group = group;
    item.members = std::move(members);
    return item;
}

// Takes no group argument, so the Item keeps its own default group.
Item list(int n, const char* title, Page page, const char* box, ValueRule rule, std::vector<Member> rows)
{
    Item item{n, QString::fromUtf8(title), page, QString::fromUtf8(box), ItemKind::List};
    item.rule = rule;
    item.members = std::move(rows);
    return item;
}

// An unbound frame of the MPI I/O page or item 102.
Item unbound(int n, const char* title, Page page, std::vector<Companion> controls = {})
{
    // Gets no control name and no kind, only a title, a page and any companion controls.
    Item item{n, QString::fromUtf8(title), page, {}};
    item.companions = std::move(controls);
    return item;
}

// Replaces the companions and sets the default. indexText changes only when it is given, so
// otherwise the Item's own value stays.
Item with(Item item, std::vector<Companion> companions, int defaultValue = 0, const char* indexText = nullptr)
{
    item.companions = std::move(companions);
    item.defaultValue = defaultValue;
    if (indexText)
        item.indexText = QString::fromUtf8(indexText);
    return item;
}

// Like `with`, but leaves the companions as they are.
Item def(Item item, int defaultValue, const char* indexText = nullptr)
{
    item.defaultValue = defaultValue;
    if (indexText)
        item.indexText = QString::fromUtf8(indexText);
    return item;
}

// The range includes both ends: numbers(0, 3) gives the four rows "0" to "3", and from > to gives
// an empty list.
QStringList numbers(int from, int to)
{
    QStringList rows;
    for (int i = from; i <= to; ++i)
        rows.append(QString::number(i));
    return rows;
}

std::vector<Item> buildCatalogue()
{
    // One-letter names for the pages, so that each item line stays short.
    const Page U = Page::User, T = Page::Tuning, A = Page::Audio, X = Page::AuxInputs, S = Page::StbIo,
               V = Page::Video, H = Page::Hospital, M = Page::MpiIo;
    const std::vector<Member> speakerRows = captions({"+(pos) 12v Kelvane", "+(pos) 5v Philips", "--(neg) 5v RCA"});
    std::vector<Member> quick = captions({"Disabled"});
    // Members 1 to 11 read 1.5 + 0.5·i seconds with one decimal: i = 1 gives "2.0 seconds" and i =
    // 11 gives "7.0 seconds".
    for (int i = 1; i <= 11; ++i)
        quick.push_back({i, QStringLiteral("%1 seconds").arg(1.5 + 0.5 * i, 0, 'f', 1)});

    std::vector<Item> items;
    // Items go in page by page; the sort at the end puts them in number order.
    auto add = [&items](Item item) { items.push_back(std::move(item)); };

    // User page
    add(with(combo(1, "#1 Power Management", U, "cboPM", ValueRule::RowIndex),
             {label("lblPM", "Hours of Inactivity", P::Before), label("lblPMHrs", "Hrs", P::After)}, 0));
    add(def(option(2, "#2 AC ON", U, "optAC",
                   captions({"Standby/Normal", "TV always ON", "Instant-ON   (OFF w/ reboot)",
                             "Instant-ON    (OFF w/o reboot)"})),
            0, " #2 AC On"));
    add(def(option(11, "#11 Key Defeat", U, "optKeyDefeat", disabledEnabled()), 0));
    add(def(option(15, "#15 Sleep Timer", U, "optSleep", disabledEnabled()), 1));
    add(def(option(16, "#16 On/Off Timer", U, "optOnOff", disabledEnabled()), 1, " #16 On/Off Timers"));
    add(def(option(17, "#17 Alarm", U, "optAlarm", disabledEnabled()), 1));
    // IR Control's companions include a Bed/TV combo on the label's row and a Speaker Selection
    // sub-frame declared hidden. The option group names that sub-frame in its fifth field. The
    // default is 16.
    add(with(option(20, "#20 IR Control", U, "optIR", captions({"Kelvane Hospital", "Multi-code 1", "Multi-code 2"}),
                    ItemGroup::IrHospital),
             {label("lblIRmode", "IR Mode", P::Above), label("lblIRbed", "Bed/TV #"),
              {K::ComboBox, QStringLiteral("cboIRbed"), {}, captions({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), {},
               false, P::SameRow},
              {K::SubFrame, QStringLiteral("fraIRSpkr"), QStringLiteral("Speaker Selection"), {}, {}, true},
              {K::OptionGroup, QStringLiteral("optIRSpkr"), {}, captions({"TV Speaker", "Pillow Speaker"}),
               QStringLiteral("fraIRSpkr")}},
             16, " #20 IR Control Codes"));
    add(def(option(21, "#21 V- Chip", U, "optVchip", disabledEnabled()), 0, " #21 V-Chip"));
    add(with(combo(22, "#22 V-Chip Hours", U, "cboMaxHours", ValueRule::Number),
             {label("lblMaxHrs", "Maximum Blocking", P::Before), label("lblVHrs", "Hrs", P::After)}, 0));
    add(def(option(23, "#23 Closed Caption", U, "optCC", captions({"Normal", "Locked"})), 0));
    add(def(option(84, "#84 V-Chip Permanent", U, "optVchipPerm", disabledEnabled()), 0));
    add(def(option(90, "#90 Key Lock", U, "optKeyLock", disabledEnabled()), 0));
    // The backlight label gets room for its three texts. The option group beside it has its own
    // three captions, and the default is 201.
    add(with(combo(99, "#99 Back Lighting", U, "cboBacklight", ValueRule::Number, ItemGroup::Backlight),
             {showing(label("lblBacklight", "Manual Setting", P::Above), {"Manual Setting", "Manual Static", "Manual Dynamic"}),
              {K::OptionGroup, QStringLiteral("optBacklight"), {}, captions({"Auto Static", "Auto Dynamic", "User Set"})}},
             201));
    add(with(checks(101, "#101 IR Feedback", U, "chkIRFeedback", captions({"Disabled", "Disabled"}),
                    ItemGroup::AudioMenu),
             {labelAt("lblBluetooth", "Gyrelle Remote", 1)}, 0));
    add(with(checks(118, "#118 Power Savings", U, "chkPwrSave", captions({"MPI Slot", "Embedded Vexnet"}),
                    ItemGroup::AudioMenu),
             {label("lblPwrSave", "TV Standby Mode Only", P::Above)}, 0, " #118 Power Saving"));
    // The slider runs from 1 to 255 with ticks every 20 positions. The check box beside it is
    // captioned Disabled.
    add(with(stepped(slider(120, "#120 Pseudo Power Off", U, "sldPsdoPwrOff", 1, 255, ItemGroup::DataChannel), 20),
             {{K::CheckBox, QStringLiteral("chkPsdoPwrOff"), QStringLiteral("Disabled")}}, 0));

    // Tuning page
    add(def(option(3, "#3 Tuning Band", T, "optBand", captions({"Broadcast", "CATV", "HRC", "IRC"})), 1));
    // Both labels are declared hidden. The first one keeps room for the four texts it can show.
    // The default 255 matches the "255" row that comboRows adds for item 4.
    add(with(combo(4, "#4 Start Channel", T, "cboStartChannel", ValueRule::Number, ItemGroup::StartChannel),
             {showing(label("lblStartChannel", "", P::After, true), {"Aux Input", "Last Channel", "Analog", "Digital"}), label("lblStartAux", "Set Item #46", P::After, true)}, 255));
    add(def(option(5, "#5 Channel Lock", T, "optChLock", disabledEnabled()), 0));
    add(def(option(28, "#28 Channel Override", T, "optChOverride", disabledEnabled()), 0));
    {
        std::vector<Member> sources = captions({"Input 0", "AV 1", "AV 2", "HDMI 1", "RGB 1", "HDMI 2", "Component 1",
                                                "RGB 2", "Input 8"});
        // Last Aux takes index 255, so the member indices are not contiguous: 0 to 8, then 255.
        // The default 255 selects it, and the hide call keeps Input 0 and Input 8 out of view.
        sources.push_back({255, QStringLiteral("Last Aux")});
        add(def(option(46, "#46 Starting Aux Source", T, "optStAuxSrce", hide(sources, {0, 8})), 255));
    }
    add(def(option(73, "#73 Channel N/A", T, "optChNA", disabledEnabled()), 0));
    add(def(option(75, "#75 MPI Revert", T, "optRevert", disabledEnabled()), 0));
    add(def(option(98, "#98 Ardentra", T, "optArdentra", captions({"Disabled", "Flash", "GEM", "HTML"})), 0));
    {
        // Item 102 has no control name of its own; its option group sits in a frame that is
        // declared hidden.
        Item atscBand = unbound(102, "#102 ATSC Tuning Band", T,
                                {{K::OptionGroup, QStringLiteral("optATSCBand"), {},
                                  captions({"Broadcast", "CATV", "HRC", "IRC", "Same as NTSC"})}});
        atscBand.frameHidden = true;
        add(atscBand);
    }
    add(def(option(103, "#103 ATSC Mode", T, "optATSCMode", captions({"Virtual", "Physical"})), 0));
    add(with(combo(104, "#104 Start Ch Minor ", T, "cboATSCMinor", ValueRule::RowIndex, ItemGroup::StartChannel),
             {showing(label("lblStartMinor", "Digital (ATSC)", P::After), {"Analog", "Digital"})}, 0, " #104 ATSC Start Minor"));
    add(def(option(107, "#107 Banner Mode", T, "optBanner", captions({"Small", "Full"})), 1));
    add(with(combo(119, "#119 Data Channel", T, "cboDataChannel", ValueRule::Number, ItemGroup::DataChannel),
             {showing(label("lblDataChannel", "Disabled", P::After), {"Disabled", "Enabled"})}, 0));
    // Item 121's companions also carry the "#122 Min" label, and its index text covers both items.
    // The default is 128.
    add(with(combo(121, "A:T RF Wake for Update", T, "cboRFWakeHr", ValueRule::Number, ItemGroup::DataChannel),
             {label("lblRFWakeHr", "#121 Hour", P::Before), label("lblWakeColon", ":", P::After),
              label("lblRFWakeMin", "#122 Min", P::After)},
             128, " #121 - #122 A:T RF Wake"));
    {
        Item minute = combo(122, "#122 A:T RF Wake (Minute)", T, "cboRFWakeMin", ValueRule::Number,
                            ItemGroup::DataChannel);
        // Item 122 names item 121 as its host, whose companions label it.
        minute.hostItem = 121;
        add(minute);
    }

    // Audio page
    add(with(stepped(slider(7, "#7 Start Volume", A, "sldStartVol", 0, 63, ItemGroup::Volume), 1),
             {label("lblStVolMin", "0"), label("lblStVolMax", "63", P::SameRow),
              label("lblStVolDisplayed", "Displayed Volume Setting"), showing(label("lblStVolConverted", "", P::SameRow), {"100"}),
              {K::CheckBox, QStringLiteral("chkStartVol"), QStringLiteral("Use last Volume")}},
             20));
    add(with(stepped(slider(8, "#8 Minimum Volume", A, "sldMinVol", 0, 63, ItemGroup::Volume), 1),
             {label("lblMinVolMin", "0"), label("lblMinVolMax", "63", P::SameRow),
              label("lblMinVolDisplayed", "Displayed Volume Setting"), showing(label("lblMinVolConverted", "", P::SameRow), {"100"})},
             0));
    add(with(stepped(slider(9, "#9 Maximum Volume", A, "sldMaxVol", 0, 63, ItemGroup::Volume), 1),
             {label("lblMaxVolMin", "0"), label("lblMaxVolMax", "63", P::SameRow),
              label("lblMaxVolDisplayed", "Displayed Volume Setting"), showing(label("lblMaxVolConverted", "", P::SameRow), {"100"})},
             63));
    add(def(option(10, "#10 Mute Disable", A, "optMuteDis", captions({"Mute OK", "No Mute"})), 0));
    add(with(combo(49, "#49 Disable Audio Menu", A, "cboDisAudioMenu", ValueRule::RowIndex, ItemGroup::AudioMenu),
             {label("lblDisAudioMenu", "Default Audio Mode", P::Above),
              {K::CheckBox, QStringLiteral("chkDisAudioMenu"), QStringLiteral("Disable Menu")}},
             0));
    add(def(option(88, "#88 Noise Mute", A, "optNoiseMute", disabledEnabled()), 0));
    add(def(option(94, "#94 SAP Menu", A, "optSAP", disabledEnabled()), 1));
    // Hides members 0 and 8, so only the fixed wattages and Fixed Line Level (index 9) show. The
    // default 4 is Fixed 0.10 Watts.
    add(with(option(97, "#97 Audio Output", A, "optAudioOut",
                    hide(captions({"Disabled", "Fixed 0.01 Watts", "Fixed 0.03 Watts", "Fixed 0.05 Watts",
                                   "Fixed 0.10 Watts", "Fixed 0.20 Watts", "Fixed 0.50 Watts", "Fixed 1.00 Watts",
                                   "Control w/ Volume", "Fixed Line Level"}),
                         {0, 8})),
             {label("lblSpkOut", "Speaker Output", P::Above), labelAt("lblLineOut", "Line Output", 9)}, 4));

    // Aux Inputs page
    add(def(option(34, "#34 AV2/CAM Port", X, "optCamPort", disabledEnabled()), 1, " #34 CAM Port"));
    // The HPD sub-frame is declared hidden, and the check box inside it names it as its frame.
    add(with(option(35, "#35 DVI/HDMI 1", X, "optCOMPPort", captions({"Disabled", "Enabled - DTV/Auto", "Enabled - PC"}),
                    ItemGroup::Inputs),
             {{K::SubFrame, QStringLiteral("fraHPDHDMI1"), QStringLiteral("Hot Plug Detect (HPD)"), {}, {}, true},
              {K::CheckBox, QStringLiteral("chkHPDHDMI1"), QStringLiteral("Disabled in TV Standby Mode Only"), {},
               QStringLiteral("fraHPDHDMI1")}},
             1));
    add(def(option(36, "#36 Front S-Video", X, "optFrntSVideo",
                   hide(captions({"Disabled", "Enabled", "Enabled - PC"}), {2})),
            1, " #36 HDMI 2"));
    add(def(option(37, "#37 HDMI 4", X, "optHDMI4", hide(captions({"Disabled", "Enabled", "Enabled - PC"}), {2})), 1));
    add(def(option(38, "#38 Component 1", X, "optComp1", disabledEnabled()), 1));
    add(def(option(39, "#39 AV1 Rear Aux", X, "optRearAux", disabledEnabled()), 1));
    add(def(option(40, "#40 Auto CAM Port", X, "optAutoCAM", disabledEnabled(), ItemGroup::Inputs), 0));
    add(def(option(41, "#41 TRIVOX (HDMI)", X, "optTRIVOX",
                   captions({"Disabled", "Enabled - No Menu", "Enabled - Menu, No Speaker Selection",
                             "Enabled - Full Menu"})),
            0));
    add(with(checks(42, "#42 Auto Input Sensing", X, "chkAutoInputs",
                    captions({"AV 1", "AV 2", "Component 1", "HDMI 4", "RGB 1", "HDMI 3", "HDMI 1", "HDMI 2",
                              "All Inputs"}),
                    ItemGroup::Inputs),
             {label("lblAIS", "Set Inputs Independently", P::Above)}, 0));
    add(with(option(87, "#87 RGB 1", X, "optRearRGB", captions({"Disabled", "Enabled - DTV/Auto", "Enabled - PC"}),
                    ItemGroup::Inputs),
             {{K::SubFrame, QStringLiteral("fraRGBAutoAdj"), QStringLiteral("Display Auto Adjust"), {}, {}, true},
              {K::CheckBox, QStringLiteral("chkRGBAutoAdj"), QStringLiteral("Once After AC Cycle"), {},
               QStringLiteral("fraRGBAutoAdj")}},
             1));
    add(def(option(91, "#91 Component 2", X, "optComp2", hide(captions({"Disabled", "Enabled", "Enabled - PC"}), {2})),
            1));
    add(def(option(92, "#92 RGB 2 ", X, "optRGB2", captions({"Disabled", "Enabled - DTV/Auto", "Enabled - PC"})), 1,
            " #92 RGB 2"));
    add(with(option(93, "#93 Wendix", X, "optWDX", hide(captions({"Disabled", "Enabled", "DVI Mode"}), {2}),
                    ItemGroup::Inputs),
             {{K::SubFrame, QStringLiteral("fraWDXScaler"), QStringLiteral("Reduced Cable Bundle"), {}, {}, true},
              {K::CheckBox, QStringLiteral("chkWDXScaler"), QStringLiteral("Scalar type"), {},
               QStringLiteral("fraWDXScaler")}},
             0));

    // STB I/O page
    add(def(option(100, "#100 Video Interface", S, "optVideoInterface",
                   captions({"Composite", "Component", "RGB", "DVI", "HDMI 2", "HDMI 3"})),
            0, " #100 Panel Video Interace"));
    add(def(option(105, "#105 Output Format", S, "optFormat",
                   captions({"1080i", "720p", "480p", "480i", "1080p", "1366 x 768"})),
            0, " #105 Video Out Format"));
    add(def(option(108, "#108 Panel Comm", S, "optPComm", captions({"1200", "2400", "9600", "115200", "IR Blaster"})),
            2));
    add(def(option(109, "#109 Panel Handshake", S, "optPHandshake", captions({"No Handshake", "Handshake"})), 0));
    add(def(combo(110, "#110 Panel Delay", S, "cboPDelay", ValueRule::Number), 0));
    add(def(slider(111, "#111 Panel Preset Volume", S, "sldPpreVol", 0, 100), 30));
    add(def(slider(112, "#112 Panel Start Volume", S, "sldPStartVol", 0, 100), 0));
    add(with(option(113, "#113 Panel Type", S, "optPanelType",
                    captions({"Type 0", "Type 1", "Type 2", "Type 3", "Type 4"}), ItemGroup::PanelType),
             {{K::CheckBox, QStringLiteral("chkKZBDisable"), QStringLiteral("KZB Disable"), {}, {}, true},
              {K::TextBox, QStringLiteral("txtKZBDisable"), {}, {}, {}, false, P::SameRow}},
             0));
    add(def(slider(114, "#114 Panel Minimum Volume", S, "sldPMinVol", 0, 100), 0, " #114 Panel Min Volume"));
    add(def(slider(115, "#115 Panel Maximum Volume", S, "sldPMaxVol", 0, 100), 100, " #115 Panel Max Volume"));

    // Video page
    add(def(combo(86, "#86 Video Mute Time", V, "cboVideoMuteTime", ValueRule::RowIndex), 5));
    // The only list that uses the ItemData rule; Quick Shutoff (item 77) uses RowIndex.
    add(def(list(96, "#96 Default Aspect Ratio", V, "lstAspRatio", ValueRule::ItemData,
                 captions({"Set By Program", "4:3", "16:9", "Just Scan", "Zoom 1", "Zoom 2"})),
            0));
    add(def(option(106, "#106 Aspect Ratio Lock", V, "optAspLock",
                   captions({"Default Ratio at power up ", "Retain Ratio at power up "})),
            0));
    add(def(option(116, "#116 Video Mute", V, "optVideoMute", captions({"Normal", "Blank screen "})), 0));

    // Hospital page
    {
        // Items 12 and 25 have hidden frames, and both are also in HiddenIndex.
        Item banks = option(12, "#12 IR Banks", H, "optIRBank", disableEnable());
        banks.frameHidden = true;
        add(banks);
        Item preview = option(25, "#25 Function Preview", H, "optFunction", disableEnable());
        preview.frameHidden = true;
        add(preview);
    }
    add(def(option(13, "#13 Scan Mode", H, "optScanMode", disableEnable()), 0));
    add(def(option(14, "#14 Start CH, Scan Mode", H, "optStChInSm", disableEnable()), 0,
            " #14 Start Chan in Scan Mode"));
    add(with(option(27, "#27 Hospital Mode", H, "optHosp", captions({"Disabled - use Item 20", "Bed #1", "Bed #2"}),
                    ItemGroup::IrHospital),
             {label("lblQirIRcodes", "Kelvane IR Remote Codes"),
              {K::SubFrame, QStringLiteral("fraPillowSpkVolt"), QStringLiteral("Pillow Speaker Voltage"), {}, {}, true},
              {K::ListBox, QStringLiteral("lstPillowSpkVolt"), {}, speakerRows, QStringLiteral("fraPillowSpkVolt")},
              {K::SubFrame, QStringLiteral("fraHospSpkr"), QStringLiteral("Speaker Selection"), {}, {}, true},
              {K::OptionGroup, QStringLiteral("optHospSpkr"), {},
               captions({"Pillow Speaker", "TV Speaker", "Both Pillow && TV"}), QStringLiteral("fraHospSpkr")}},
             0));
    add(def(list(77, "#77 Quick Shutoff", H, "lstQuick", ValueRule::RowIndex, quick), 0));

    // MPI I/O page: designed, never shown, loaded or stored.
    add(unbound(29, "#29 Old OCV", M, {{K::OptionGroup, QStringLiteral("optOCV"), {}, disabledEnabled()}}));
    add(unbound(30, "#30 OCV Ack Mask", M, {{K::OptionGroup, QStringLiteral("optOCVACK"), {}, disabledEnabled()}}));
    add(unbound(31, "#31 MPI Poll Rate", M));
    add(unbound(32, "#32 MPI Timing", M));
    add(unbound(47, "#47 Aux Status", M, {{K::OptionGroup, QStringLiteral("optAuxStatus"), {}, disabledEnabled()}}));
    add(unbound(53, "#53 Channel/Time Display", M,
                {{K::OptionGroup, QStringLiteral("optCTDisplay"), {}, captions({"Enabled", "Disabled"})}}));
    add(unbound(69, "#69 Channel/Time Color", M, {{K::OptionGroup, QStringLiteral("optCTColor"), {}, disabledEnabled()}}));
    // The same eight rows serve both the foreground and the background list of items 70 and 71.
    const std::vector<Member> colours = captions({"Blue", "Green", "Red", "Transparent Background Off/On",
                                                  "Reserved (undefined)", "Reserved (undefined)",
                                                  "Reserved (undefined)", "Reserved (undefined)"});
    add(unbound(70, "#70 CH/T Foreground Color", M, {{K::ListBox, QStringLiteral("lstCTFColor"), {}, colours}}));
    add(unbound(71, "#71 CH/T Background Color", M, {{K::ListBox, QStringLiteral("lstCTBcolor"), {}, colours}}));
    add(unbound(82, "#82 Checksum", M, {{K::OptionGroup, QStringLiteral("optChecksum"), {}, disabledEnabled()}}));
    add(unbound(83, "#83 Handshake Time ", M,
                {{K::ListBox, QStringLiteral("lstMPIHSTime"), {},
                  captions({"\"0\"", "\"1\"", "\"2\"", "\"3\"", "\"4\"", "\"5\""})}}));

    // findItem's lower_bound relies on this order. Every menu number here is added exactly once,
    // so the sort cannot order equal numbers.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.menuNum < b.menuNum; });
    return items;
}

// Every item with a control name except 12, 25 and 122, in ascending order: 68 numbers. The
// unbound items 29 to 32, 47, 53, 69 to 71, 82, 83 and 102 are left out.
constexpr std::array<int, 68> IndexOrder = {
    1,  2,  3,  4,   5,   7,   8,   9,   10,  11,  13,  14,  15,  16,  //
    17, 20, 21, 22,  23,  27,  28,  34,  35,  36,  37,  38,  39,  40,  //
    41, 42, 46, 49,  73,  75,  77,  84,  86,  87,  88,  90,  91,  92,  //
    93, 94, 96, 97,  98,  99,  100, 101, 103, 104, 105, 106, 107, 108, //
    109, 110, 111, 112, 113, 114, 115, 116, 118, 119, 120, 121};
// Not ascending: 122 comes first, then 12 and 25.
constexpr std::array<int, 3> HiddenIndex = {122, 12, 25};

} // namespace

const char* pageCaption(Page page)
{
    // Indexed by the Page's enum value. at() throws std::out_of_range for a value outside the
    // array.
    static constexpr std::array<const char*, PageCount> captions = {
        "Index", "User", "Tuning", "Audio", "Aux Inputs", "STB I/O", "Video", "Hospital", "MPI I/O"};
    return captions.at(static_cast<int>(page));
}

ItemKind kindOfBoxName(const QString& boxName)
{
    // A name shorter than three characters gives a shorter prefix, so it matches nothing and
    // yields None.
    const QStringView prefix = QStringView(boxName).left(3);
    if (prefix == u"opt")
        return ItemKind::Option;
    if (prefix == u"chk")
        return ItemKind::Check;
    if (prefix == u"cbo")
        return ItemKind::Combo;
    if (prefix == u"lst")
        return ItemKind::List;
    if (prefix == u"sld")
        return ItemKind::Slider;
    return ItemKind::None;
}

std::span<const Item> itemCatalogue()
{
    // Built on the first call only. C++ runs the initialization of a function-local static once,
    // even with concurrent callers.
    static const std::vector<Item> items = buildCatalogue();
    return items;
}

const Item* findItem(int menuNum)
{
    const std::span<const Item> items = itemCatalogue();
    // Finds the first item whose number is not below menuNum. A number not in the catalogue, such
    // as 6, lands on a different item or on the end, and the result is then nullptr.
    const auto found = std::lower_bound(items.begin(), items.end(), menuNum,
                                        [](const Item& item, int n) { return item.menuNum < n; });
    return found != items.end() && found->menuNum == menuNum ? &*found : nullptr;
}

QStringList comboRows(int menuNum, int chassisId, int nvramVersion)
{
    switch (menuNum) {
    // Item 1 has eight rows: "Off", then 1 to 7.
    case 1: return QStringList{QStringLiteral("Off")} + numbers(1, 7);
    // Item 4 has 129 rows: 0 to 127, then 255.
    case 4: return numbers(0, 127) << QStringLiteral("255");
    case 20: return numbers(1, 9);
    case 22: return numbers(0, 99);
    case 49:
        return {QStringLiteral("TV Speaker"), QStringLiteral("Ext Speaker (Opt/HDMI)"),
                QStringLiteral("Tonebridge (Optical)"), QStringLiteral("Tonebridge (Wireless)"),
                QStringLiteral("TV+ Ext Speaker (Optical)")};
    case 86: {
        QStringList rows;
        // Item 86 has 51 rows from 0.0 to 5.0 seconds in tenths: i = 5 gives "0.5 seconds".
        for (int i = 0; i <= 50; ++i)
            rows.append(QStringLiteral("%1 seconds").arg(i / 10.0, 0, 'f', 1));
        return rows;
    }
    case 99:
        // Only chassis 42 with NVRAM version 12 gets the five rows 0 to 4. Every other card gets
        // "None" plus 0 to 200, 202 rows in all.
        if (chassisId == 42 && nvramVersion == 12)
            return numbers(0, 4);
        return QStringList{QStringLiteral("None")} + numbers(0, 200);
    case 104: return numbers(0, 255);
    case 110: return numbers(0, 15);
    case 119: return numbers(0, 135);
    case 121: return QStringList{QStringLiteral("OFF")} + numbers(0, 23);
    // Item 122 has the minutes 0 to 59, then 255.
    case 122: return numbers(0, 59) << QStringLiteral("255");
    // Any item without a combo of its own gets no rows.
    default: return {};
    }
}

std::span<const int> indexOrder() { return IndexOrder; }
std::span<const int> hiddenIndexEntries() { return HiddenIndex; }

Page jumpPage(int menuNum)
{
    const Item* item = findItem(menuNum);
    // An item that is unknown or has no bound control sends the jump to the Index page.
    return item && item->bound() ? item->page : Page::Index;
}

} // namespace qzv::installer
