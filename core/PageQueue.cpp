#include "core/PageQueue.h"

#include "core/CardLink.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace qzv {
namespace {

QString dataFieldList() { return rawFields().mid(2, PageBytes).join(QStringLiteral(", ")); }

// The queue's page-write frames in natural order; a field without a value is sent as 0.
QList<QByteArray> queuedFrames()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(
        QStringLiteral("SELECT Command, page, %1, checksum FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QByteArray> frames;
    while (nextRow(rows)) {
        QByteArray frame;
        for (int i = 0; i < PageFrameBytes; ++i)
            frame.append(char(rows.value(i).toInt() & 0xFF));
        frames.append(frame);
    }
    return frames;
}

// The next answer of the card (Ack or Nack) within timeoutMs; every chunk
// received moves the progress bar on, and bytes other than answers are ignored.
std::optional<std::uint8_t> nextAnswer(int timeoutMs)
{
    std::optional<std::uint8_t> answer;
    waitForComm(
        [&answer] {
            if (Program.Received) {
                Program.Received = false;
                advanceProgress();
            }
            while (!answer && !Program.InBuf.isEmpty()) {
                const auto byte = std::uint8_t(Program.InBuf.at(0));
                Program.InBuf.remove(0, 1);
                if (byte == Ack || byte == Nack)
                    answer = byte;
            }
            return answer.has_value();
        },
        std::max(timeoutMs, 0));
    return answer;
}

enum class QueueAnswer {
    Ack,
    Nack,
    None,      // no answer within the Ack time-out
    Aborted,   // a late Nack reached the limit; the box has said so
};

// The queue's frames on the wire, one at a time: each transmission of the
// current frame, and the card's answers to them. The card answers every frame
// it receives, in order, so a repeated frame may earn two answers: the oldest
// owed answer comes first.
class QueueLink {
public:
    explicit QueueLink(int ackTimeoutMs) : ackTimeoutMs_(ackTimeoutMs) {}

    // One transmission of a frame; false when the port was closed by a line error.
    bool send(const QByteArray& frame)
    {
        if (owed_ == 0) {
            // A transmission sees only the reply to itself.
            Program.Received = false;
            Program.InBuf.clear();
            commPort().discardInput();
        }
        if (!commPort().Output(frame)) {
            failed_ = true;
            return false;
        }
        ++owed_;
        sent_.start();
        mainView().setPanel(QStringLiteral("Status"), hexBytes(frame, QStringLiteral(" ")));
        Program.FrameHex.clear();
        return true;
    }

    // The answer to the last transmission; answers to earlier transmissions
    // of the same frame come before it.
    QueueAnswer awaitAnswer()
    {
        std::optional<std::uint8_t> answer;
        while ((answer = nextAnswer(ackTimeoutMs_ - int(sent_.elapsed())))) {
            --owed_;
            if (answer == Ack || owed_ == 0)
                break;
            // A late Nack: counted, this frame's answer still awaited.
            if (nackLimitReached())
                return QueueAnswer::Aborted;
        }
        if (!answer)
            return QueueAnswer::None;
        return answer == Ack ? QueueAnswer::Ack : QueueAnswer::Nack;
    }

    // The frame went: the next one starts afresh.
    void acknowledged()
    {
        mainView().setPanel(QStringLiteral("Data"), QStringLiteral("6"));
        mainView().setPanel(QStringLiteral("Status"), QStringLiteral("Success"));
        // The answers still owed to this frame's other transmissions must not
        // be taken as the next frame's.
        QElapsedTimer draining;
        draining.start();
        while (owed_ > 0 && nextAnswer(ackTimeoutMs_ - int(draining.elapsed())))
            --owed_;
        owed_ = 0;
        nacks_ = 0;
        failures_ = 0;
        Program.Received = false;
        Program.InBuf.clear();
    }

    // Counts a Nack; true (with its box) when there were too many.
    bool nackLimitReached()
    {
        if (nacks_ > 3) {
            fail(QStringLiteral("Communications Failure, Received NACK - Operation Aborted\r\n\t\t"
                                "Click OK and Retry Operation"));
            return true;
        }
        ++nacks_;
        return false;
    }

    // Counts a failed transmission; true (with its box) at the fifth.
    bool retriesExceeded()
    {
        if (++failures_ < 5)
            return false;
        fail(QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation"));
        return true;
    }

    bool failed() const { return failed_; }

private:
    void fail(const QString& message)
    {
        failed_ = true;
        Program.CommError = true;
        msgBox(message);
    }

    const int ackTimeoutMs_;
    int nacks_ = 0;
    int failures_ = 0;
    int owed_ = 0;   // transmissions of the current frame still unanswered
    bool failed_ = false;
    QElapsedTimer sent_;
};

} // namespace

void Clear_Raw()
{
    Database work(Program.WorkDBPath);
    work.clearTable(RawTable);
}

void Build_Raw_Status(int& page)
{
    Database work(Program.WorkDBPath);
    appendRawStatus(work, page);
}

void appendRawStatus(Database& db, int& page)
{
    // Page 57 comes from where an NVRAM-version read left it; a status page from index 0.
    int source = PageBytes;
    if (page != NVRAMPage) {
        if (!Program.NewStatusPage)
            page = OlderStatusPage;
        source = 0;
    }
    QVariantList values{CardWritePage, page};
    for (int i = 0; i < PageBytes; ++i) {
        const auto& element = Program.PageImage[static_cast<std::size_t>(source + i)];
        values << (element ? QVariant(int(*element)) : QVariant());
    }
    values << Program.MenuItemZero << Program.ChassisID << Program.HVMNVRAMVer;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO raw (Command, page, %1, MenuItemZero, ChassisID, HVMNVRAMVer) VALUES (%2)")
                  .arg(dataFieldList(), marks.join(QStringLiteral(", "))),
              values);
}

void appendRawPage(Database& work, int page, std::span<const std::optional<std::uint8_t>, PageBytes> data)
{
    QVariantList values{CardWritePage, page};
    for (const auto& byte : data)
        values << (byte ? QVariant(int(*byte)) : QVariant());
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1) VALUES (?%2)")
                  .arg(dataFieldList(), QStringLiteral(", ?").repeated(2 + PageBytes - 1)),
              values);
}

QStringList rawFields(int count)
{
    QStringList fields{QStringLiteral("Command"), QStringLiteral("page")};
    for (int i = 0; i < PageBytes; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    fields << QStringLiteral("checksum") << QStringLiteral("MenuItemZero") << QStringLiteral("ChassisID")
           << QStringLiteral("HVMNVRAMVer");
    return fields.mid(0, count);
}

int rawFieldCount(Database& db) { return db.fieldCount(RawTable); }

std::optional<RawModel> lastRawModel(Database& db, bool withNVRAM)
{
    const QStringList fields = rawFields(withNVRAM ? RawFieldsWithNVRAM : RawFieldsWithModel).mid(PageFrameBytes);
    QSqlQuery last =
        db.exec(QStringLiteral("SELECT %1 FROM raw ORDER BY rowid DESC LIMIT 1").arg(fields.join(QStringLiteral(", "))));
    if (!nextRow(last))
        return std::nullopt;
    RawModel model{last.value(0).toInt(), last.value(1).toInt()};
    if (withNVRAM)
        model.HVMNVRAMVer = last.value(2).toInt();
    return model;
}

void Raw_Checksum_Calc()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, Command, page, %1 FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QPair<qint64, int>> sums;
    while (nextRow(rows)) {
        int sum = rows.value(1).toInt() + rows.value(2).toInt();
        for (int i = 0; i < PageBytes; ++i)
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
        // Told by the caller as a failed Write: nothing was sent.
        Program.CommError = true;
        Open_Port(QStringLiteral("Close"), 0);
        return;
    }

    QueueLink link(linkTimings().queueAckTimeoutMs);
    for (int row = 0; row < frames.size();) {
        if (!link.send(frames[row]))
            break;
        const QueueAnswer answer = link.awaitAnswer();
        if (answer == QueueAnswer::Ack) {
            link.acknowledged();
            ++row;
            continue;
        }
        if (answer == QueueAnswer::Aborted)
            break;
        if (answer == QueueAnswer::Nack && link.nackLimitReached())
            break;
        // A failed transmission is repeated at once.
        if (link.retriesExceeded())
            break;
    }
    Open_Port(QStringLiteral("Close"), 0);
    // Left as it was on success.
    Program.CommError = link.failed() || commErrorBefore;
}

} // namespace qzv
