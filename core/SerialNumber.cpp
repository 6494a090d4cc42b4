#include "core/SerialNumber.h"

#include <limits>

namespace qzv {
namespace {

constexpr std::uint8_t Unset = 255;

QString decimalOrZero(std::uint8_t byte) { return byte == Unset ? QStringLiteral("0") : QString::number(byte); }

QString twoDigits(std::uint8_t byte)
{
    if (byte == Unset)
        return QStringLiteral("00");
    return byte < 10 ? QStringLiteral("0%1").arg(byte) : QString::number(byte);
}

} // namespace

long long leadingDigitsValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (value > (std::numeric_limits<long long>::max() - digit) / 10)
            return std::numeric_limits<long long>::max();
        value = value * 10 + digit;
    }
    return value;
}

SerialNumberBlock serialNumberBlock(const QString& entry)
{
    // Each field is at most two digits, so every value fits its byte.
    auto field = [&](qsizetype from, qsizetype length) {
        return std::uint8_t(leadingDigitsValue(entry.mid(from, length)));
    };
    SerialNumberBlock block{field(0, 1), field(1, 2), field(3, 1), field(4, 2), field(6, 2), 0, 0};
    int sum = 0;
    for (int i = 0; i < SerialNumberLength - 1; ++i)
        sum += block[std::size_t(i)];
    block[SerialNumberLength - 1] = std::uint8_t(255 - sum % 256);
    return block;
}

SerialNumberText serialNumberText(const SerialNumberBlock& block)
{
    return {decimalOrZero(block[0]), decimalOrZero(block[1]), decimalOrZero(block[2]),
            twoDigits(block[3]) + twoDigits(block[4])};
}

} // namespace qzv
