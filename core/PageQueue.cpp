#include "core/PageQueue.h"

#include "core/CardLink.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"

#include <QStringList>

namespace qzv {
namespace {

QString dataFieldList()
{
    QStringList fields;
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    return fields.join(QStringLiteral(", "));
}

// The queue's page-write frames in natural order; a field without a value is sent as 0.
QList<QByteArray> queuedFrames()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(
        QStringLiteral("SELECT Command, page, %1, checksum FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QByteArray> frames;
    while (rows.next()) {
        QByteArray frame;
        for (int i = 0; i < 35; ++i)
            frame.append(char(rows.value(i).toInt() & 0xFF));
        frames.append(frame);
    }
    return frames;
}

} // namespace

void Clear_Raw()
{
    Database work(Program.WorkDBPath);
    work.clearTable(QStringLiteral("raw"));
}

void Build_Raw_Status(int& page)
{
    int source = 32;
    if (page != 57) {
        if (!Program.NewStatusPage)
            page = 63;
        source = 0;
    }
    QVariantList values{CardWritePage, page};
    for (int i = 0; i < 32; ++i) {
        const auto& element = Program.PageImage[static_cast<std::size_t>(source + i)];
        values << (element ? QVariant(int(*element)) : QVariant());
    }
    values << Program.MenuItemZero << Program.ChassisID << Program.HVMNVRAMVer;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1, MenuItemZero, ChassisID, HVMNVRAMVer) VALUES (%2)")
                  .arg(dataFieldList(), marks.join(QStringLiteral(", "))),
              values);
}

void appendRawPage(Database& work, int page, std::span<const std::optional<std::uint8_t>, 32> data)
{
    QVariantList values{CardWritePage, page};
    for (const auto& byte : data)
        values << (byte ? QVariant(int(*byte)) : QVariant());
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1) VALUES (?%2)")
                  .arg(dataFieldList(), QStringLiteral(", ?").repeated(34 - 1)),
              values);
}

void Raw_Checksum_Calc()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, Command, page, %1 FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QPair<qint64, int>> sums;
    while (rows.next()) {
        int sum = rows.value(1).toInt() + rows.value(2).toInt();
        for (int i = 0; i < 32; ++i)
            sum += rows.value(3 + i).toInt();   // a field without a value adds nothing
        sums.append({rows.value(0).toLongLong(), sum & 0xFF});
    }
    for (const auto& [rowid, checksum] : sums)
        work.exec(QStringLiteral("UPDATE raw SET checksum = ? WHERE rowid = ?"), {checksum, rowid});
}

void Send_Raw()
{
    const LinkRequest request;
    if (request.refused()) {
        Program.CommError = true;
        return;
    }
    const bool commErrorBefore = Program.CommError;
    if (!Open_Port(QStringLiteral("Open"), 0)) {
        Program.CommError = true;
        return;
    }
    QList<QByteArray> frames;
    try {
        frames = queuedFrames();
    } catch (const DbError&) {
        Program.CommError = true;
        Open_Port(QStringLiteral("Close"), 0);
        return;
    }

    bool failed = false;
    int nacks = 0;
    int failures = 0;
    for (int row = 0; row < frames.size();) {
        // A transmission sees only the reply to itself.
        Program.Received = false;
        Program.InBuf.clear();
        commPort().discardInput();
        if (!commPort().Output(frames[row])) {
            failed = true;   // the port was closed by a line error
            break;
        }
        mainView().setPanel(QStringLiteral("Status"), hexBytes(frames[row], QStringLiteral(" ")));
        Program.FrameHex.clear();

        std::optional<std::uint8_t> answer;
        auto answered = [&answer] {
            if (!answer && Program.Received) {
                Program.Received = false;
                advanceProgress();
                // Bytes other than Ack and Nack are ignored.
                while (!Program.InBuf.isEmpty() && !answer) {
                    const auto byte = std::uint8_t(Program.InBuf.at(0));
                    if (byte == Ack || byte == Nack)
                        answer = byte;
                    else
                        Program.InBuf.remove(0, 1);
                }
            }
            return answer.has_value();
        };
        waitForComm(answered, linkTimings().queueAckTimeoutMs);

        if (answer == Ack) {
            mainView().setPanel(QStringLiteral("Data"), QStringLiteral("6"));
            mainView().setPanel(QStringLiteral("Status"), QStringLiteral("Success"));
            nacks = 0;
            failures = 0;
            Program.Received = false;
            Program.InBuf.clear();
            ++row;
            continue;
        }
        if (answer == Nack) {
            if (nacks > 3) {
                failed = true;
                Program.CommError = true;
                msgBox(QStringLiteral("Communications Failure, Received NACK - Operation Aborted\r\n\t\t"
                                      "Click OK and Retry Operation"));
                break;
            }
            ++nacks;
        }
        // A failed transmission is repeated at once.
        if (++failures >= 5) {
            failed = true;
            Program.CommError = true;
            msgBox(QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation"));
            break;
        }
    }
    Open_Port(QStringLiteral("Close"), 0);
    // Left as it was on success.
    Program.CommError = failed || commErrorBefore;
}

} // namespace qzv
