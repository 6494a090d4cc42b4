// Transfers with the appliance through the outside tool, without the window:
// the stand-in tool answers, a recording view stands in for the window.
#include "appliance/ApplianceState.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQTable.h"
#include "appliance/RXQTransfer.h"
#include "tests/appliance/RXQTestRows.h"
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "core/ServicedWait.h"
#include "tests/support/FullDisk.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StandInTool.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace qzv;

namespace {

// Drives each appliance transfer (write, read, clock, rate, firmware) against a tool installed in
// the RXQ folder, and checks three things: the request the tool receives, the message boxes shown,
// and the calls made on a recording view. init builds a fresh environment, resets the tool
// timings, installs a StandInTool in the RXQ folder and writes appliance.rxq, the list a Read's
// tool can hand back. cleanup undoes these steps. Each test first scripts its expected boxes in a
// DialogScript, then runs the operation, verifies the script, and reads the RXQ folder to see what
// the tool saw and what was left behind. run dispatches an Op, and expectedBoxes and
// expectedRequest give the matching expectations.
enum class Op { Write, Read, Clock, Rate, Firmware };

// One expected message box. The defaults (no icon, answered Ok) let a plain success box be written
// with just its text and title.
struct Box {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    // The reply the DialogScript gives when this box appears. Only icon is compared afterwards, by
    // compareIcons.
    MsgAnswer answer = MsgAnswer::Ok;
};
using Boxes = QList<Box>;

// Stands in for the window and records what the transfers ask of it.
class RecordingView final : public RXQTransferView {
public:
    // Registers this recorder as the appliance view for its whole lifetime. The destructor clears
    // the registration, so nothing keeps pointing at the view once it is gone.
    RecordingView() { setApplianceView(this); }
    ~RecordingView() override { setApplianceView(nullptr); }
    // Each override appends a fixed tag to calls. Tests can then compare the order of the
    // requests, e.g. {"disableSelection", "busy", "update", "resetRate"} for a rate change that
    // times out.
    void disableSelectionButtons() override { calls << QStringLiteral("disableSelection"); }
    void showToolBusy() override { calls << QStringLiteral("busy"); }
    void Update_RXQ_Controls() override { calls << QStringLiteral("update"); }
    void LVW_RXQFile() override { calls << QStringLiteral("LVW_RXQFile"); }
    // A fixed single entry. writeSendsTheList looks for the same text in the list the tool saw.
    QStringList listTexts() override { return {QStringLiteral("3 Mapped Channels")}; }
    void setFirmwareVersion(const QString& text) override
    {
        calls << QStringLiteral("firmware");
        firmware = text;
    }
    void resetBroadcastRate() override { calls << QStringLiteral("resetRate"); }

    QStringList calls;
    // Starts as "old", so a label left untouched is told apart from one the firmware query set.
    QString firmware = QStringLiteral("old");
};

// Fixed arguments: the clock runs with DST true and the rate with "60". That is why
// expectedRequest ends those requests in "1" and "60".
void run(Op op, RXQTransferView& view)
{
    switch (op) {
    case Op::Write: sendRXQConfiguration(view); break;
    case Op::Read: receiveRXQConfiguration(view); break;
    case Op::Clock: setRXQClock(view, true); break;
    case Op::Rate: setRXQBroadcastRate(view, QStringLiteral("60")); break;
    case Op::Firmware: getRXQFirmwareVersion(view); break;
    }
}

// The first line of every expected request: the address set in init, followed by CRLF.
const QByteArray Address = "10.20.1.120\r\n";

// Shared boxes. StatusUnknown appears whenever no usable result.txt is left. NoResponse serves
// code 1 for every operation except Firmware, which uses its own text with no "!" and no icon.
const Box StatusUnknown{"Status unknown, missing report file!", "RXQ Status Unknown", MsgIcon::Exclamation};
const Box NoResponse{"No Response from RXQ!", "RXQ Error", MsgIcon::Exclamation};
// Empty text is used where a box's text varies (the clock question holds the date). Tests that
// rely on it check the shown text themselves afterwards.
const Box ClockQuestion{{}, "DATE & TIME", MsgIcon::None, MsgAnswer::Yes};
// Answered No, so operationTimesResultCode never opens the list it has just read.
const Box OpenQuestion{"The RXQ configuration data is now available for viewing.\r\n\r\n\tOpen config.rxq file now?",
                       "RXQ Configuration List", MsgIcon::None, MsgAnswer::No};

// A Read whose tool reports success without leaving config.rxq.
Box noListLeft()
{
    // Built at call time rather than as a constant, because it embeds Program.RXQConfigPath in
    // native separators, and that path depends on the test's environment.
    return {QStringLiteral("Unable to Read File from RXQ: rxqcmd.exe reported success but left no configuration file %1.")
                .arg(QDir::toNativeSeparators(Program.RXQConfigPath)),
            QStringLiteral("File Not Found"), MsgIcon::Exclamation};
}

// The boxes each operation shows for the codes -2 to 4, after what it asks first.
Boxes expectedBoxes(Op op, int code)
{
    // Codes with no case fall through to the trailing return: no box for Write, Read, Rate and
    // Firmware, and only the question for Clock. Clock puts ClockQuestion first in every list,
    // since the question is asked before the tool runs. Example: Op::Clock with code 3 gives
    // {ClockQuestion}; Op::Read with code 4 gives {}. Read code 0 adds OpenQuestion after the
    // success box.
    const auto I = MsgIcon::Exclamation;
    switch (op) {
    case Op::Write:
        switch (code) {
        case -2: return {{"Unable to Write File to RXQ, Missing rxqcmd.exe!", "RXQ Unchanged", I}};
        case -1: return {StatusUnknown};
        case 0: return {{"RXQ Configuration File Transfer to RXQ, Successful.", "RXQ Updated"}};
        case 1: return {NoResponse};
        case 2: return {{"Unable to Write File to RXQ, RXQ was not updated!", "Transfer Failed", I}};
        }
        return {};
    case Op::Read:
        switch (code) {
        case -2: return {{"Unable to Read File from RXQ, Missing rxqcmd.exe!", "RXQ Unchanged", I}};
        case -1: return {StatusUnknown};
        case 0: return {{"RXQ Configuration File Transfer from RXQ, Successful.", "File Saved"}, OpenQuestion};
        case 1: return {NoResponse};
        case 2: return {{"Unable to Read File from RXQ, File was not updated!", "Transfer Failed", I}};
        case 3: return {{"Unable to Find File!", "Transfer Aborted", I}};
        }
        return {};
    case Op::Clock:
        switch (code) {
        case -2: return {ClockQuestion, {"Unable to Set RXQ Clock, Missing rxqcmd.exe!", "RXQ Unchanged", I}};
        case -1: return {ClockQuestion, StatusUnknown};
        case 0: return {ClockQuestion, {"Set RXQ Clock, Successful.", "RXQ Updated"}};
        case 1: return {ClockQuestion, NoResponse};
        case 2: return {ClockQuestion, {"Unable to Set RXQ Clock, Transfer Failed!", "RXQ Unchanged", I}};
        }
        return {ClockQuestion};
    case Op::Rate:
        switch (code) {
        case -2: return {{"Unable to Set Broadcast Rate, Missing rxqcmd.exe!", "RXQ Unchanged", I}};
        case -1: return {StatusUnknown};
        case 0: return {{"Set RXQ Broadcast Rate, Successful.", "RXQ Updated"}};
        case 1: return {NoResponse};
        case 2: return {{"Unable to Set Broadcast Rate, Transfer Failed!", "RXQ Unchanged", I}};
        }
        return {};
    case Op::Firmware:
        switch (code) {
        case -2: return {{"Unable to Get Firmware Version, Missing rxqcmd.exe!", "RXQ Unchanged", I}};
        case -1: return {StatusUnknown};
        case 0: return {{"RXQ Firmware Version Query, Successful.", "Firmware"}};
        case 1: return {{"No Response from RXQ", "RXQ Error"}};
        case 2: return {{"Unable to Read Firmware Version", "Transfer Failed", I}};
        }
        return {};
    }
    return {};
}

QByteArray expectedRequest(Op op)
{
    switch (op) {
    case Op::Write: return Address + "send\r\n0";
    case Op::Read: return Address + "rcv\r\n0";
    case Op::Clock: return Address + "date\r\n1";
    case Op::Rate: return Address + "rate\r\n60";
    case Op::Firmware: return Address + "fw\r\n0";
    }
    return {};
}

void expectBoxes(test::DialogScript& dialogs, const Boxes& boxes)
{
    // Queued in order. The script replies to each shown box with that box's answer.
    for (const Box& box : boxes)
        dialogs.expect(box.text, box.answer, box.title);
}

void compareIcons(const test::DialogScript& dialogs, const Boxes& boxes)
{
    // The counts are compared first, so the indexed loop below stays inside shown(). Icons are
    // checked here because expect() takes only text, answer and title.
    QCOMPARE(dialogs.shown().size(), boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i)
        QCOMPARE(dialogs.shown().at(i).icon, boxes.at(i).icon);
}

// What the stand-in hands over as the appliance's config.rxq.
QString applianceFile() { return Program.ProgramFolder + QStringLiteral("/appliance.rxq"); }

// The RXQ folder is where the tool runs and where the request, list, result and firmware files
// live.
QString rxqFile(const QString& name) { return Program.ProgramFolder + QStringLiteral("/RXQ/") + name; }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written. Truncate drops any longer old
    // content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The process still runs: it exists and has not ended (a zombie has).
bool processRuns(int pid)
{
    // Reads the Linux /proc status line. A missing entry means the process is gone, so the
    // function returns false.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the last ')' (which closes the command name) and a space. Example:
    // in "1234 (sleep) S ...", ')' is at index 11, so the state is at 13 and reads 'S'. Using the
    // last ')' keeps a name that contains ')' from misleading the search.
    const qsizetype state = text.lastIndexOf(')') + 2;
    // 'Z' (a zombie) counts as ended, since the process has finished and only awaits reaping.
    return state < text.size() && text.at(state) != 'Z';
}

} // namespace

// Lets Op travel through QTest::addColumn and QFETCH in the data-driven tests.
Q_DECLARE_METATYPE(Op)

class tst_RXQTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }
    void init()
    {
        // A fresh environment for every test. The tool and appliance.rxq are then placed under its
        // Program.ProgramFolder.
        env_ = std::make_unique<test::TestEnvironment>();
        Program.RXQIPAddr = QStringLiteral("10.20.1.120");
        // Resets the timings so that one test's shortened toolTimeoutMs never carries over to
        // another.
        rxqToolTimings() = RXQToolTimings{};
        tool_ = std::make_unique<test::StandInTool>(Program.ProgramFolder + QStringLiteral("/RXQ"));
        const auto fromAppliance = writeRXQFile({{"company", "rights", "product", "version"}, "10.1.1.1", {}},
                                                {test::rxqSummary(5)});
        QVERIFY(fromAppliance && writeFile(applianceFile(), *fromAppliance));
    }
    void cleanup()
    {
        // The tool is released before the environment it lives in. setLinkClock({}) undoes the
        // fixed clock clockQuestion installs.
        tool_.reset();
        env_.reset();
        rxqToolTimings() = RXQToolTimings{};
        setLinkClock({});
    }

    void operationTimesResultCode_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("leavesList");   // a Read's tool leaves config.rxq
        const QList<std::pair<Op, const char*>> ops{{Op::Write, "write"},
                                                    {Op::Read, "read"},
                                                    {Op::Clock, "clock"},
                                                    {Op::Rate, "rate"},
                                                    {Op::Firmware, "firmware"}};
        // Five operations times codes -2 to 4 gives 35 rows. The row below makes 36.
        for (const auto& [op, name] : ops)
            for (int code = -2; code <= 4; ++code)
                QTest::addRow("%s %d", name, code) << op << code << true;
        // One box says what went wrong, not a success and then a failure.
        QTest::newRow("read 0, no config.rxq left") << Op::Read << 0 << false;
    }
    // The request the tool finds and the box each code gives.
    void operationTimesResultCode()
    {
        QFETCH(Op, op);
        QFETCH(int, code);
        QFETCH(bool, leavesList);
        QStringList plan;
        // Negative codes leave no result line. With no result.txt the operation reports
        // StatusUnknown (code -1).
        if (code >= 0)
            plan << QStringLiteral("result %1").arg(code);
        // Only a Read's tool leaves the appliance's list. Only a firmware query's tool leaves
        // version 2.10, which the label must show only when the code is 0.
        if (op == Op::Read && leavesList)
            plan << QStringLiteral("config ") + applianceFile();
        if (op == Op::Firmware)
            plan << QStringLiteral("fw 2.10");
        // In the RXQToolMissing row nothing is installed, so that row exercises the missing-tool
        // boxes. The run counts below are skipped for it.
        if (code != RXQToolMissing) {
            QVERIFY(tool_->install());
            QVERIFY(tool_->setPlan(plan));
        }
        RecordingView view;
        // The extra row expects only the no-list box, never the success box followed by the open
        // question.
        const Boxes boxes = leavesList ? expectedBoxes(op, code) : Boxes{noListLeft()};
        {
            // The script lives only around the run, so the file and view checks below happen with
            // no script active.
            test::DialogScript dialogs;
            expectBoxes(dialogs, boxes);

            run(op, view);

            QVERIFY(dialogs.verify());
            compareIcons(dialogs, boxes);
        }
        // input.txt exists even in the row with no tool, so the request is written before the tool
        // is looked for.
        QCOMPARE(QFile(rxqFile(QStringLiteral("input.txt"))).exists(), true);
        QCOMPARE(tool_->read(QStringLiteral("input.txt")), expectedRequest(op));
        if (code != RXQToolMissing) {
            QCOMPARE(tool_->seenInput(), expectedRequest(op));
            QCOMPARE(tool_->runs(), 1);
        }
        QVERIFY(view.calls.indexOf(QStringLiteral("busy")) >= 0);
        // At least one "update" must follow the first "busy", so the controls are refreshed after
        // the tool has run, whatever the code.
        QVERIFY(view.calls.lastIndexOf(QStringLiteral("update")) > view.calls.indexOf(QStringLiteral("busy")));
        if (op == Op::Rate)
            QCOMPARE(view.calls.last(), QStringLiteral("resetRate"));
        QCOMPARE(view.calls.first(), QStringLiteral("disableSelection"));
        // The label changes only on a successful firmware query. Firmware rows with other codes
        // leave "old", even though their tool left version 2.10.
        QCOMPARE(view.firmware, op == Op::Firmware && code == 0 ? QStringLiteral("2.10") : QStringLiteral("old"));
    }

    void resultText_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<int>("code");
        QTest::newRow("0") << QStringList{"result 0"} << 0;
        QTest::newRow("0 CR LF") << QStringList{"result 0\\r\\n"} << 0;
        // Blanks and a line end around the number are accepted: "  2 " gives 2. An empty or
        // non-numeric result, or no file at all, gives RXQNoReport.
        QTest::newRow("2 in blanks") << QStringList{"result  2 \\n"} << 2;
        QTest::newRow("4") << QStringList{"result 4"} << 4;
        QTest::newRow("empty") << QStringList{"result "} << RXQNoReport;
        QTest::newRow("text") << QStringList{"result OK"} << RXQNoReport;
        QTest::newRow("no result file") << QStringList{} << RXQNoReport;
    }
    // The result is the number result.txt holds; anything else is no report.
    void resultText()
    {
        QFETCH(QStringList, plan);
        QFETCH(int, code);
        QVERIFY(tool_->install());
        QVERIFY(tool_->setPlan(plan));
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(code));
        // The runner alone only marks the view busy and then updates it. disableSelection comes
        // from the operations, not from Run_RXQ_Command.
        QCOMPARE(view.calls, (QStringList{"busy", "update"}));
    }

    // Started without arguments in the RXQ folder, after the last run's result is gone.
    void toolStartsCleanInItsFolder()
    {
        QVERIFY(tool_->install());
        // A result from an earlier run, left in place. The tool has no plan and writes none, so
        // RXQNoReport proves the old file was removed before the start rather than read as this
        // run's success.
        QVERIFY(writeFile(rxqFile(QStringLiteral("result.txt")), "0"));
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(RXQNoReport));

        // The folder is compared in canonical form, so links in the program folder's path cannot
        // make equal folders compare unequal.
        QCOMPARE(tool_->seen(QStringLiteral("start.txt")),
                 "0\n" + QDir(Program.ProgramFolder + QStringLiteral("/RXQ")).canonicalPath().toLocal8Bit() + "\n");
    }

    // The README's stand-in: a shell script that answers in its working folder.
    void shellScriptTool()
    {
        // The script writes result.txt relative to its working folder, so it reports 0 only when
        // started inside the RXQ folder.
        QVERIFY(writeFile(rxqFile(RXQToolName), "#!/bin/sh\necho 0 > result.txt\n"));
        QVERIFY(QFile::setPermissions(rxqFile(RXQToolName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(0));
    }

    void toolThatCannotStartGivesNoReport()
    {
        // A file that exists under the tool's name but cannot start gives no report.
        QVERIFY(writeFile(rxqFile(RXQToolName), "not a program"));
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(RXQNoReport));
    }

    // A tool that never ends is stopped: "Status unknown", and the window is usable again.
    void toolThatNeverEndsIsStopped()
    {
        QVERIFY(tool_->install());
        // The plan sleeps far beyond the 300 ms time-out before it would write a result.
        QVERIFY(tool_->setPlan({"sleep 20000", "result 0"}));
        rxqToolTimings().toolTimeoutMs = 300;
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expect(StatusUnknown.text, MsgAnswer::Ok, StatusUnknown.title);
        QElapsedTimer clock;
        clock.start();

        setRXQBroadcastRate(view, QStringLiteral("120"));

        // Finishing well under the 20-second sleep, with no result.txt left, shows the tool was
        // ended before its result line.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!QFile::exists(rxqFile(QStringLiteral("result.txt"))));
        // Even after a time-out the busy/update pair and the rate reset still happen, so the
        // window is usable again.
        QCOMPARE(view.calls, (QStringList{"disableSelection", "busy", "update", "resetRate"}));
    }

    // The tool finds config.rxq as Save writes the list.
    void writeSendsTheList()
    {
        // The list is marked unsaved, so the test can see that sendRXQConfiguration saves it
        // before sending.
        insertRXQRows({test::rxqSummary(3), test::rxqRow(0, 255, 65, 7)});
        Program.RXQListSaved = false;
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        RecordingView view;
        test::DialogScript dialogs;
        // Accepts the one success box, whatever it says.
        dialogs.expectAny();

        sendRXQConfiguration(view);

        QVERIFY(Program.RXQListSaved);
        const QString saved = Program.ProgramFolder + QStringLiteral("/saved.rxq");
        dialogs.expectFile(saved);
        Save_RXQ();
        QVERIFY(dialogs.verify());
        // The bytes the tool received equal what Save_RXQ writes to saved.rxq, so both go through
        // the same serialization.
        QCOMPARE(tool_->seen(QStringLiteral("config.rxq")), test::StandInTool(Program.ProgramFolder).read("saved.rxq"));
        QVERIFY(tool_->seen(QStringLiteral("config.rxq")).contains("3 Mapped Channels"));
        // An "update" comes before "busy", so the controls are refreshed once the list is saved
        // and before the tool runs.
        QCOMPARE(view.calls.mid(0, 4), (QStringList{"disableSelection", "update", "busy", "update"}));
    }

    // The request and the list are the program's own files: a link in their
    // place is replaced by the file, and what it points to is never touched.
    void linkedRequestFilesReachNothingOutside()
    {
        insertRXQRows({test::rxqSummary(3)});
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        QTemporaryDir outside;
        for (const QString& name : {QStringLiteral("input.txt"), QStringLiteral("config.rxq")}) {
            QVERIFY(writeFile(outside.filePath(name), "outside"));
            // Each program file starts as a link pointing into a temporary folder outside the RXQ
            // folder.
            QVERIFY(QFile::link(outside.filePath(name), rxqFile(name)));
        }
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expectAny();

        sendRXQConfiguration(view);

        QCOMPARE(tool_->runs(), 1);
        for (const QString& name : {QStringLiteral("input.txt"), QStringLiteral("config.rxq")}) {
            QVERIFY(!QFileInfo(rxqFile(name)).isSymLink());
            // After the run each name is a regular file again, holding exactly what the tool saw.
            // The outside targets still read "outside".
            QCOMPARE(tool_->read(name), tool_->seen(name));
            QCOMPARE(test::StandInTool(outside.path()).read(name), QByteArray("outside"));
        }
        QCOMPARE(tool_->seen(QStringLiteral("input.txt")), expectedRequest(Op::Write));
    }

    void unwritableFile_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("afterRequest");   // the file fails after the request was written
        // Rows with 0 place a non-empty folder at the file's name. Other rows pre-seed old files
        // and run under a test::FullDisk built from this value.
        QTest::addColumn<int>("fullDiskFrom");    // 0: a folder holding a file stands where the file should be
        QTest::newRow("write, list file") << Op::Write << "config.rxq" << true << 0;
        QTest::newRow("write, request") << Op::Write << "input.txt" << false << 0;
        QTest::newRow("rate, request") << Op::Rate << "input.txt" << false << 0;
        QTest::newRow("firmware, request") << Op::Firmware << "input.txt" << false << 0;
        // Old files go before anything is written: the list never reached the appliance, and is not marked saved.
        QTest::newRow("write, old result") << Op::Write << "result.txt" << false << 0;
        QTest::newRow("read, old result") << Op::Read << "result.txt" << false << 0;
        QTest::newRow("read, old list") << Op::Read << "config.rxq" << false << 0;
        QTest::newRow("firmware, old version") << Op::Firmware << "fw.txt" << false << 0;
        QTest::newRow("write, list file, full disk") << Op::Write << "config.rxq" << true << 2;
        QTest::newRow("write, request, full disk") << Op::Write << "input.txt" << false << 1;
        QTest::newRow("firmware, request, full disk") << Op::Firmware << "input.txt" << false << 1;
    }
    // A file that cannot be written, or an old result that cannot be removed,
    // is named with the reason, keeps what it held, and the tool does not run.
    void unwritableFile()
    {
        QFETCH(Op, op);
        QFETCH(QString, file);
        QFETCH(bool, afterRequest);
        QFETCH(int, fullDiskFrom);
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        insertRXQRows({test::rxqSummary(3)});
        Program.RXQListSaved = false;
        const QByteArray oldRequest = "old request";
        const QByteArray oldList = "old list";
        if (fullDiskFrom) {
            // Old contents are written before the disk fills, so the test can check that a failed
            // write leaves them as they were.
            QVERIFY(writeFile(Program.RXQInputPath, oldRequest));
            QVERIFY(writeFile(Program.RXQConfigPath, oldList));
        } else {
            // A folder where the file should be, not empty, so that no removal takes it.
            QVERIFY(QDir().mkpath(rxqFile(file)));
            // Removing a folder that still holds a file fails, so the stale-file removal step
            // cannot clear the way.
            QVERIFY(writeFile(rxqFile(file) + QStringLiteral("/kept"), "kept"));
        }
        RecordingView view;
        test::DialogScript dialogs;
        // The reason in the text varies, so only the title is scripted. The text is checked below.
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("RXQ Unchanged"));
        {
            // The full disk lasts only for the run, so the checks afterwards can read files
            // normally.
            std::optional<test::FullDisk> disk;
            if (fullDiskFrom)
                disk.emplace(fullDiskFrom);
            run(op, view);
        }

        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().value(0).text;
        const QString named = QStringLiteral("Unable to write ") + QDir::toNativeSeparators(rxqFile(file)) + ": ";
        // The box must name the native path, then ": ", then more than one character of reason.
        // Example: if named is 40 characters, the text must be at least 42.
        QVERIFY2(text.startsWith(named) && text.size() > named.size() + 1, qPrintable(text));
        if (fullDiskFrom)
            QCOMPARE(text, named + QStringLiteral("File too large."));
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        QCOMPARE(tool_->runs(), 0);
        QCOMPARE(view.calls.first(), QStringLiteral("disableSelection"));
        // With no "busy" call the tool was never started, and the list stays marked unsaved.
        QVERIFY(!view.calls.contains(QStringLiteral("busy")));
        QCOMPARE(Program.RXQListSaved, false);
        if (fullDiskFrom) {
            // A failed write keeps the old content. The request reads new only in rows where the
            // failure came after it was fully written.
            QCOMPARE(tool_->read(QStringLiteral("input.txt")), afterRequest ? expectedRequest(op) : oldRequest);
            QCOMPARE(tool_->read(QStringLiteral("config.rxq")), oldList);
        } else {
            // In the folder rows, input.txt holds the request only where the failure comes after
            // it. The blocking folder and its file both survive.
            QCOMPARE(tool_->read(QStringLiteral("input.txt")).isEmpty(), !afterRequest);
            QVERIFY(QFile::exists(rxqFile(file) + QStringLiteral("/kept")));
        }
    }

    void refusedInsideAServicedWait_data()
    {
        QTest::addColumn<std::optional<Op>>("op");   // none: the runner itself
        QTest::newRow("write") << std::optional(Op::Write);
        QTest::newRow("read") << std::optional(Op::Read);
        QTest::newRow("clock") << std::optional(Op::Clock);
        QTest::newRow("rate") << std::optional(Op::Rate);
        QTest::newRow("firmware") << std::optional(Op::Firmware);
        QTest::newRow("runner") << std::optional<Op>();
    }
    // Started from what a serviced wait lets run, with no window around it,
    // an operation changes nothing and shows nothing, and the tool does not run.
    void refusedInsideAServicedWait()
    {
        QFETCH(std::optional<Op>, op);
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        insertRXQRows({test::rxqSummary(3)});
        Program.RXQListSaved = false;
        QVERIFY(writeFile(Program.RXQConfigPath, "old list"));
        QVERIFY(writeFile(rxqFile(QStringLiteral("fw.txt")), "old version"));
        QVERIFY(writeFile(rxqFile(QStringLiteral("result.txt")), "0"));
        RecordingView view;
        test::DialogScript dialogs;   // any box fails the test
        // 42 is a value the runner is never expected to return here. The final check then proves
        // the runner returned an empty optional rather than leaving code untouched.
        std::optional<int> code = 42;
        bool ran = false;
        QTimer soon;
        soon.setSingleShot(true);
        // Connected before servicedWait makes its own connection, so this slot runs first on the
        // timeout and sets ran. The operation therefore starts while the wait is servicing events.
        connect(&soon, &QTimer::timeout, this, [&] {
            if (op)
                run(*op, view);
            else
                code = Run_RXQ_Command(view, RXQToolName);
            ran = true;
        });
        soon.start(0);

        // The timer's timeout is also the signal the wait watches. The predicate ends the wait
        // once the slot has run, with 5000 ms as the limit.
        QVERIFY(servicedWait(&soon, &QTimer::timeout, [&ran] { return ran; }, 5000));

        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.shown().isEmpty());
        // Not even disableSelection is called, so the refusal happens before the operation touches
        // the view.
        QCOMPARE(view.calls, QStringList());
        QCOMPARE(tool_->runs(), 0);
        QVERIFY(!QFile::exists(Program.RXQInputPath));
        QCOMPARE(tool_->read(QStringLiteral("config.rxq")), QByteArray("old list"));
        QCOMPARE(tool_->read(QStringLiteral("fw.txt")), QByteArray("old version"));
        // Every pre-written file keeps its content, and no input.txt appears, so a refused
        // operation neither cleans up nor writes.
        QCOMPARE(tool_->read(QStringLiteral("result.txt")), QByteArray("0"));
        QCOMPARE(Program.RXQListSaved, false);
        if (!op)
            QCOMPARE(code, std::optional<int>());
    }

    void missingFolderRunsNothing()
    {
        // With the whole RXQ folder gone, writing input.txt fails, and the box names that path.
        QVERIFY(QDir(Program.ProgramFolder + QStringLiteral("/RXQ")).removeRecursively());
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("RXQ Unchanged"));

        getRXQFirmwareVersion(view);

        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.shown().value(0).text.startsWith(QStringLiteral("Unable to write ") +
                                                         QDir::toNativeSeparators(Program.RXQInputPath) + ": "));

        // Only disableSelection: the tool is never marked busy.
        QCOMPARE(view.calls, QStringList{"disableSelection"});
    }

    void readOpened_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<std::optional<MsgAnswer>>("listAnswer");   // to the question for an unsaved list
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes") << MsgAnswer::Yes << std::optional<MsgAnswer>() << true;
        QTest::newRow("No") << MsgAnswer::No << std::optional<MsgAnswer>() << false;
        // Cancel to the save question keeps the unsaved list, even though the reply to the open
        // question was Yes.
        QTest::newRow("Yes, unsaved list, Cancel keeps it") << MsgAnswer::Yes << std::optional(MsgAnswer::Cancel)
                                                            << false;
        QTest::newRow("Yes, unsaved list, No") << MsgAnswer::Yes << std::optional(MsgAnswer::No) << true;
    }
    // Yes reads config.rxq with the title "config.rxq" and takes its address for the
    // next request; No leaves list, title and address. An unsaved list is
    // replaced only once it has been offered for saving.
    void readOpened()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(std::optional<MsgAnswer>, listAnswer);
        QFETCH(bool, opened);
        QVERIFY(tool_->install());
        QVERIFY(tool_->setPlan({"result 0", QStringLiteral("config ") + applianceFile()}));
        Appliance().RXQFileTitle = QStringLiteral("mine.rxq");
        insertRXQRows({test::rxqRow(42, 12, 58)});
        // The list counts as saved only in rows without a listAnswer, so the save question is
        // asked only where a row scripts a reply to it.
        Program.RXQListSaved = !listAnswer;
        RecordingView view;
        test::DialogScript dialogs;
        // The first box, the read's success message, is accepted as shown. Then comes the open
        // question, and then the save question for an unsaved list.
        dialogs.expectAny();
        dialogs.expect(OpenQuestion.text, answer, OpenQuestion.title);
        if (listAnswer)
            dialogs.expect(test::ListQuestion, *listAnswer, test::ListQuestionTitle);

        receiveRXQConfiguration(view);
        QVERIFY(dialogs.verify());
        dialogs.expectAny().expectAny();
        // This firmware query runs only to capture the address its request uses. Its two boxes are
        // accepted whatever they say.
        getRXQFirmwareVersion(view);

        QCOMPARE(view.calls.contains(QStringLiteral("LVW_RXQFile")), opened);
        QCOMPARE(Appliance().RXQFileTitle, opened ? QStringLiteral("config.rxq") : QStringLiteral("mine.rxq"));
        QCOMPARE(readRXQRows().size(), opened ? 1 : 1);
        // One row is left either way. A ChassisID of 42, the row inserted above, means the
        // appliance's list was not opened.
        QCOMPARE(readRXQRows().value(0).ChassisID, opened ? 0 : 42);
        QCOMPARE(tool_->seenInput(), QByteArray(opened ? "10.1.1.1" : "10.20.1.120") + "\r\nfw\r\n0");
        // Index 1 is the open question, which offers Yes and No.
        QCOMPARE(dialogs.shown().value(1).buttons, MsgButtons::YesNo);
    }

    // A list from an earlier Read never passes for the appliance's.
    void readSuccessWithoutFileOpensNothing()
    {
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        // A list from an earlier Read, left in place before the tool runs.
        QVERIFY(writeFile(Program.RXQConfigPath, "stale"));
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expect(noListLeft().text, MsgAnswer::Ok, noListLeft().title);

        receiveRXQConfiguration(view);

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().size(), 1);
        // The tool saw no config.rxq at all, so the stale list was removed before the start.
        QVERIFY(tool_->seen(QStringLiteral("config.rxq")).isEmpty());
        QCOMPARE(view.calls.last(), QStringLiteral("update"));
    }

    void firmwareWithoutFile()
    {
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        // A stale version file. The tool's plan leaves no fw.txt, so the stale file must be
        // removed rather than shown.
        QVERIFY(writeFile(rxqFile(QStringLiteral("fw.txt")), "1.0 stale"));
        RecordingView view;
        test::DialogScript dialogs;
        // The failure to display the version comes before the query's success box.
        dialogs.expect(QStringLiteral("Unable to display Firmware Version"), MsgAnswer::Ok,
                       QStringLiteral("File Not Found"));
        dialogs.expect(QStringLiteral("RXQ Firmware Version Query, Successful."), MsgAnswer::Ok,
                       QStringLiteral("Firmware"));

        getRXQFirmwareVersion(view);

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        QCOMPARE(view.firmware, QStringLiteral("old"));
    }

    void firmwareTextIsItsFirstLine_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("shown");
        // Markup is shown as plain text. Only the first line is kept, and a 100000-character line
        // is cut to 64 characters.
        QTest::newRow("as plain text") << "fw <b>RXQ 3.1</b>\\r\\n" << "<b>RXQ 3.1</b>";
        QTest::newRow("lines after the first") << "fw 2.10\\nbuilt 2026\\r\\nby us" << "2.10";
        QTest::newRow("a line too long to show") << "fw " + QString(100000, QLatin1Char('7')) << QString(64, QLatin1Char('7'));
    }
    // The label never gets more than one short line, whatever the tool left.
    void firmwareTextIsItsFirstLine()
    {
        QFETCH(QString, plan);
        QFETCH(QString, shown);
        QVERIFY(tool_->install());
        QVERIFY(tool_->setPlan({"result 0", plan}));
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expectAny();

        getRXQFirmwareVersion(view);

        QCOMPARE(view.firmware, shown);
    }

    void resultIsReadOnlyAsFarAsACodeReaches_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("success");
        QTest::newRow("a code and its line end") << "0\\r\\n" << true;
        // A 0 followed by 100000 blanks, or a 100000-digit number, gives RXQNoReport rather than a
        // code.
        QTest::newRow("a code and a long tail") << "0" + QString(100000, QLatin1Char(' ')) << false;
        QTest::newRow("a number too long for a code") << QString(100000, QLatin1Char('1')) << false;
    }
    void resultIsReadOnlyAsFarAsACodeReaches()
    {
        QFETCH(QString, result);
        QFETCH(bool, success);
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(result));
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(success ? 0 : RXQNoReport));
    }

    void namedPipeIsNoFile_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("result.txt") << QStringList{"fifo result.txt"} << "result.txt"
                                    << QStringList{StatusUnknown.text};
        QTest::newRow("fw.txt") << QStringList{"result 0", "fifo fw.txt"} << "fw.txt"
                                << QStringList{"Unable to display Firmware Version",
                                               "RXQ Firmware Version Query, Successful."};
    }
    // A named pipe the tool leaves in place of a file is never opened: that
    // would wait for a writer that never comes.
    void namedPipeIsNoFile()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, pipe);
        QFETCH(QStringList, boxes);
        QVERIFY(tool_->install());
        QVERIFY(tool_->setPlan(plan));
        RecordingView view;
        test::DialogScript dialogs;
        for (const QString& box : boxes)
            dialogs.expect(box);
        // Should the program open the pipe after all, a writer comes after a
        // while, so that the test fails rather than hangs.
        {
            const test::PipeWatchdog watchdog(rxqFile(pipe));
            getRXQFirmwareVersion(view);
            QVERIFY2(!watchdog.waitedOn(), "the pipe was opened");
        }
        // The pipe is left where the tool put it, still not a regular file.
        QVERIFY(QFileInfo(rxqFile(pipe)).exists() && !QFileInfo(rxqFile(pipe)).isFile());
        QVERIFY(dialogs.verify());
        // A pipe in place of fw.txt leaves the label unchanged.
        QCOMPARE(view.firmware, QStringLiteral("old"));
    }

    // The time-out ends the tool and what it started.
    void toolThatNeverEndsIsStoppedWithWhatItStarted()
    {
        // The script starts a background sleep, records its process id in child.pid, and then
        // waits. Ending only the shell would leave the sleep running.
        QVERIFY(writeFile(rxqFile(RXQToolName), "#!/bin/sh\nsleep 200 &\necho $! > child.pid\nwait\n"));
        QVERIFY(QFile::setPermissions(rxqFile(RXQToolName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // After this time-out the tool is ended, and the test then checks that the child ended as
        // well.
        rxqToolTimings().toolTimeoutMs = 1500;   // time for the shell to start its child, even on a loaded machine
        RecordingView view;
        test::DialogScript dialogs;

        QCOMPARE(Run_RXQ_Command(view, RXQToolName), std::optional(RXQNoReport));

        bool isNumber = false;
        const int child = QString::fromLatin1(tool_->read(QStringLiteral("child.pid"))).trimmed().toInt(&isNumber);
        QVERIFY(isNumber && child > 0);
        // Polls until the child is gone or has become a zombie. Either counts as ended for
        // processRuns.
        QTRY_VERIFY(!processRuns(child));
    }

    void clockQuestion_data()
    {
        QTest::addColumn<bool>("dst");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("DST, Yes") << true << MsgAnswer::Yes;
        QTest::newRow("no DST, Yes") << false << MsgAnswer::Yes;
        QTest::newRow("No") << true << MsgAnswer::No;
    }
    // The card's question first; No sends nothing, Yes sends the DST flag.
    void clockQuestion()
    {
        QFETCH(bool, dst);
        QFETCH(MsgAnswer, answer);
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        // A fixed clock, so the question's date can be checked against the system short format.
        const QDateTime fixed(QDate(2026, 12, 15), QTime(10, 5, 7));
        setLinkClock([fixed] { return fixed; });
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expect({}, answer, QStringLiteral("DATE & TIME"));
        if (answer == MsgAnswer::Yes)
            dialogs.expect(QStringLiteral("Set RXQ Clock, Successful."));

        setRXQClock(view, dst);

        QVERIFY(dialogs.verify());
        const QString question = dialogs.shown().value(0).text;
        QVERIFY(question.startsWith(QStringLiteral("The TV's Date and Time will be set to your PC's Date and Time!")));
        QVERIFY(question.contains(QLocale::system().toString(fixed.date(), QLocale::ShortFormat)));
        QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::YesNo);
        if (answer == MsgAnswer::No) {
            QCOMPARE(tool_->runs(), 0);
            QVERIFY(!QFile::exists(Program.RXQInputPath));
            // No stops the operation before any request is written: only disableSelection is
            // called.
            QCOMPARE(view.calls, QStringList{"disableSelection"});
        } else {
            // Yes sends the DST flag as the request's last field: "1" when true, "0" when false.
            QCOMPARE(tool_->seenInput(), Address + "date\r\n" + (dst ? "1" : "0"));
        }
    }

    // A blank rate is never sent; the list is put back all the same.
    void blankRateSendsNothing()
    {
        QVERIFY(tool_->install());
        RecordingView view;
        test::DialogScript dialogs;

        // A rate of only blanks counts as blank. The view gets no busy/update pair, only the rate
        // reset.
        setRXQBroadcastRate(view, QStringLiteral(" "));

        QCOMPARE(tool_->runs(), 0);
        QCOMPARE(view.calls, (QStringList{"disableSelection", "resetRate"}));
    }

    // The address goes first in the request, as it stands.
    void requestNamesTheAddress()
    {
        QVERIFY(tool_->install());
        QVERIFY(tool_->answer(QStringLiteral("0")));
        // An address other than init's, to show the request copies Program.RXQIPAddr exactly.
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        RecordingView view;
        test::DialogScript dialogs;
        dialogs.expectAny().expectAny();

        getRXQFirmwareVersion(view);

        QCOMPARE(tool_->seenInput(), QByteArray("192.168.1.50\r\nfw\r\n0"));
    }

private:
    // Created in init and released in cleanup, so each test gets its own folder and tool.
    std::unique_ptr<test::TestEnvironment> env_;
    std::unique_ptr<test::StandInTool> tool_;
};

QZV_TEST_GUILESS_MAIN(tst_RXQTransfer);
#include "tst_rxqtransfer.moc"
