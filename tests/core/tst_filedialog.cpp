// The file dialog seam: a name typed without an extension in a Save dialog
// gets the chosen filter's, so the saved file keeps its kind.
#include "core/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

class tst_FileDialog : public QObject {
    Q_OBJECT
private slots:
    void typedNameKeepsItsKind_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        const QStringList rml{QStringLiteral("QZV Configuration File (*.rml)"), QStringLiteral("All Files (*)")};
        const QStringList rxq{QStringLiteral("RXQ Configuration File (*.rxq)"), QStringLiteral("All Files (*)")};
        const QStringList pdf{QStringLiteral("PDF Files (*.pdf)")};
        QTest::newRow("rml") << true << rml << 0 << "/f/room101" << "/f/room101.rml";
        QTest::newRow("rxq") << true << rxq << 0 << "/f/lobby" << "/f/lobby.rxq";
        QTest::newRow("pdf") << true << pdf << 0 << "/f/Channel Map" << "/f/Channel Map.pdf";
        QTest::newRow("has its extension") << true << rml << 0 << "/f/room101.rml" << "/f/room101.rml";
        QTest::newRow("has another") << true << rml << 0 << "/f/room.101" << "/f/room.101";
        QTest::newRow("folder with a dot") << true << rml << 0 << "/f.d/room101" << "/f.d/room101.rml";
        QTest::newRow("All Files picked") << true << rml << 1 << "/f/room101" << "/f/room101";
        QTest::newRow("Open dialog") << false << rml << 0 << "/f/room101" << "/f/room101";
    }
    void typedNameKeepsItsKind()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, filters);
        QFETCH(int, picked);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        test::DialogScript dialogs;
        dialogs.expectFile(typed).withFilter(picked);
        FileDialogRequest request;
        request.save = save;
        request.filters = filters;

        QCOMPARE(fileDialog(request), std::optional<QString>(chosen));
    }

    void cancelChoosesNothing()
    {
        test::DialogScript dialogs;
        dialogs.expectFile(std::nullopt);
        FileDialogRequest request;
        request.save = true;
        request.filters = {QStringLiteral("PDF Files (*.pdf)")};
        QCOMPARE(fileDialog(request), std::nullopt);
    }
};

QZV_TEST_GUILESS_MAIN(tst_FileDialog);
#include "tst_filedialog.moc"
