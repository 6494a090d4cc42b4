#include "core/CodePage.h"

namespace qzv {
namespace {

// Only 0x80..0x9F differ from Latin-1; the five unassigned codes keep their
// own value, so every byte survives a read and a write unchanged.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
    for (const QChar c : text)
        if (ansiOfChar(c) == '?' && c != QLatin1Char('?'))
            return false;
    return true;
}

} // namespace qzv
