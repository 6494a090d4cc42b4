/*
 * Reads and writes the card's serial-number block and converts it to and from the text the window
 * shows. `cardTakesSerialNumber` runs the status read first and refuses cards with the other
 * status page. That read leaves the status page in PageImage. `writeSerialNumber` then patches
 * only the seven block bytes into PageImage before sending it back.
 */
#include "core/SerialNumber.h"

#include "core/CardLink.h"
#include "core/CardPages.h"
#include "core/Dialogs.h"
#include "core/MainView.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/ProgramState.h"

#include <limits>

namespace qzv {
namespace {

constexpr std::uint8_t Unset = 255;

// An unset byte reads as "0".
QString decimalOrZero(std::uint8_t byte) { return byte == Unset ? QStringLiteral("0") : QString::number(byte); }

QString twoDigits(std::uint8_t byte)
{
    // An unset byte reads as "00", so the unit text keeps its four digits.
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
        // Checked before multiplying, so a long digit run returns the largest long long instead of
        // overflowing.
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
    // For "12345678" this gives {1, 23, 4, 56, 78, 0}, whose six bytes sum to 162.
    SerialNumberBlock block{field(0, 1), field(1, 2), field(3, 1), field(4, 2), field(6, 2), 0, 0};
    int sum = 0;
    for (int i = 0; i < SerialNumberLength - 1; ++i)
        sum += block[std::size_t(i)];
    // The checksum is 255 minus the low byte of the sum. For the example above, 255 − 162 = 93.
    block[SerialNumberLength - 1] = std::uint8_t(255 - sum % 256);
    return block;
}

SerialNumberText serialNumberText(const SerialNumberBlock& block)
{
    // The unit joins bytes 3 and 4: 5 and 78 give "0578".
    return {decimalOrZero(block[0]), decimalOrZero(block[1]), decimalOrZero(block[2]),
            twoDigits(block[3]) + twoDigits(block[4])};
}

bool cardTakesSerialNumber()
{
    Program.Operation = QStringLiteral("LastPage");
    // A local copy, because `Read_Page` takes the page number by reference.
    int page = StatusPage;
    Read_Page(page);
    if (Program.CommError)
        return false;
    if (Program.NewStatusPage) {
        msgBox(QStringLiteral("Invalid Operation - Hardware does Not support function"), MsgButtons::Ok,
               MsgIcon::Exclamation, QStringLiteral("Function Not Supported"));
        return false;
    }
    return true;
}

std::optional<SerialNumberBlock> Read_Serial()
{
    Program.CmdByte = CardReadPage;
    Program.DataByte = SerialNumberPage;
    Program.Mode = 2;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
    if (Program.CommError)
        return std::nullopt;
    SerialNumberBlock block;
    for (int i = 0; i < SerialNumberLength; ++i)
        block[std::size_t(i)] = Program.PageImage[std::size_t(SerialNumberOffset + i)].value_or(Unset);
    return block;
}

bool writeSerialNumber(const QString& entry)
{
    // Rejects blank entries, entries not starting with a digit, and "0".
    if (leadingDigitsValue(entry) <= 0) {
        msgBox(QStringLiteral("Please enter a valid Serial Number"));
        return false;
    }
    // The rest of the page goes back as the status read left it.
    const SerialNumberBlock block = serialNumberBlock(entry);
    for (int i = 0; i < SerialNumberLength; ++i)
        Program.PageImage[std::size_t(SerialNumberOffset + i)] = block[std::size_t(i)];
    Program.CmdByte = CardWritePage;
    Program.DataByte = SerialNumberPage;
    Program.Mode = 7;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
    return true;
}

void endSerialNumberTransfer()
{
    Clean_Up();
    mainView().setProgressValue(0);
}

} // namespace qzv
