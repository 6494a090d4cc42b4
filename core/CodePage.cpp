#include "core/CodePage.h"

#include <algorithm>

namespace qzv {
namespace {

// Only 0x80..0x9F differ from Latin-1; the five unassigned codes keep their
// own value, so every byte survives a read and a write unchanged.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool fits(QChar c) { return ansiOfChar(c) != '?' || c == QLatin1Char('?'); }

// A character as a box names it: itself, unless it shows nothing of its own there.
QString shownCharacter(const QString& character)
{
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                                : char32_t(character.at(0).unicode());
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    default: return character;
    }
}

} // namespace

QChar charOfAnsi(std::uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(Cp1252High[byte - 0x80]);
    return QChar(byte);
}

std::uint8_t ansiOfChar(QChar c)
{
    for (int i = 0; i < 32; ++i)
        if (c.unicode() == Cp1252High[i])
            return static_cast<std::uint8_t>(0x80 + i);
    return c.unicode() <= 0xFF ? static_cast<std::uint8_t>(c.unicode()) : std::uint8_t('?');
}

bool fitsCodePage(const QString& text)
{
    return std::all_of(text.begin(), text.end(), fits);
}

QStringList charactersOutsideCodePage(const QString& text)
{
    QStringList outside;
    for (qsizetype i = 0; i < text.size();) {
        // A character beyond the first 65536 is two halves, which the card gets as two '?': named once, whole.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += character.size();
        if (!pair && fits(character.at(0)))
            continue;
        if (const QString shown = shownCharacter(character); !outside.contains(shown))
            outside << shown;
    }
    return outside;
}

} // namespace qzv
