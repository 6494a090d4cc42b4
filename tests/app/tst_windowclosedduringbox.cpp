// A main window that the program closes while a box of one of its handlers
// waits: the handler goes on to its end on the window, which goes once the
// handler is through, never under it.
#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "core/ProgramState.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QTest>

using namespace qzv;

namespace {

enum class Window { Main, Installer, Appliance };

} // namespace

Q_DECLARE_METATYPE(Window)

class tst_WindowClosedDuringBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void handlerOutlivesNoWindow_data()
    {
        QTest::addColumn<Window>("window");
        QTest::newRow("main window, its Read's save question") << Window::Main;
        QTest::newRow("installer window, its Read's save question") << Window::Installer;
        QTest::newRow("appliance window, its File > New question") << Window::Appliance;
    }
    void handlerOutlivesNoWindow()
    {
        QFETCH(Window, window);
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::loadCard(fx.card, test::plainChannels(5), 64, 0);
        test::prepareInstallerCard(fx.card, false, 42, 12, test::unlikeDocumentMenu(), 5);
        frmRXQ::HighlightSeconds = 0;

        // Each window as the program shows it: deleted when closed.
        QPointer<frmMain> main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> shown = main.data();
        if (window == Window::Installer)
            shown = installer::showInstallerWindow();
        else if (window == Window::Appliance)
            shown = showApplianceWindow();
        else
            main->show();
        const auto closeIt = [&] {
            if (window == Window::Installer)
                static_cast<installer::frmInstall*>(shown.data())->InstallSwitching = true;
            else if (window == Window::Appliance)
                Program.RXQSwitching = true;
            shown->close();
            // What a box's own event loop carries out meanwhile.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        {
            test::DialogScript dialogs;
            switch (window) {
            case Window::Main:
                Program.Edits.edited(DocumentHalf::ChannelMap);
                Program.Saved = false;
                dialogs.expect(test::DocumentQuestion, MsgAnswer::No).whenAnswered(closeIt);
                dialogs.expect(test::DocumentQuestion, MsgAnswer::No);   // the shutdown's
                main->cmdGet_Channel_Map_Click();
                break;
            case Window::Installer:
                Program.Edits.edited(DocumentHalf::Installer);
                dialogs.expect(test::DocumentQuestion, MsgAnswer::No).whenAnswered(closeIt);
                static_cast<installer::frmInstall*>(shown.data())->cmdGet_Installer_Click();
                break;
            case Window::Appliance:
                Program.Saved = false;
                dialogs.expect(test::DocumentQuestion, MsgAnswer::No).whenAnswered(closeIt);
                static_cast<frmRXQ*>(shown.data())->MnuNew_Click();
                break;
            }
            QVERIFY(dialogs.verify());
        }

        // The handler went on to its end: the card was read, or the document begun anew.
        if (window == Window::Appliance)
            QVERIFY(Program.Saved);
        else
            QVERIFY(!fx.card.frames().isEmpty());
        QVERIFY(shown);
        QVERIFY(shown->isHidden());
        QTRY_VERIFY(!shown);
        delete main.data();
    }
};

QZV_TEST_MAIN(tst_WindowClosedDuringBox);
#include "tst_windowclosedduringbox.moc"
