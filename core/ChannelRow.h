#pragma once
// One row of table Cannel_Map, the channel map of the working database and of
// a document, and the limits of the card that every reader and writer keeps.

#include <QString>

namespace qzv {

// The card holds at most this many records (pages 0 to 57); pages 58 on are
// the installer menu.
inline constexpr int MaxChannels = 141;
// A channel label on the card: 7 characters, padded with NULs.
inline constexpr int LabelLength = 7;
// A record's logical number has 12 bits.
inline constexpr int MaxLogical = 4095;
// logo_num of a channel without a logo.
inline constexpr int NoLogoNumber = 255;

struct ChannelRow {
    int Logical = 0;
    int Physical = 0;
    int Major = 0;
    int Minor = 0;
    QString label;
    int logo_num = NoLogoNumber;
    QString logo_text;
    QString Attrib;
    // The numbers that the table holds as Null (a document may): they are 0
    // on the card, blank in the lists, and stored back as Null. A null text
    // is a Null text.
    bool nullPhysical = false;
    bool nullMajor = false;
    bool nullMinor = false;
    bool nullLogo = false;
};

// A number of a row as the lists show it: blank for Null.
QString numberText(int value, bool null);

// Removes leading and trailing blanks (spaces only: NULs and tabs stay).
QString trimBlanks(const QString& text);

} // namespace qzv
