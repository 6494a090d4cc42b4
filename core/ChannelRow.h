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

struct ChannelRow {
    int Logical = 0;
    int Physical = 0;
    int Major = 0;
    int Minor = 0;
    QString label;
    int logo_num = 255;
    QString logo_text;
    QString Attrib;
};

// Removes leading and trailing blanks (spaces only: NULs and tabs stay).
QString trimBlanks(const QString& text);

} // namespace qzv
