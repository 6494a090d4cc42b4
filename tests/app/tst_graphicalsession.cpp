// Started where there is no display to show it on, the program says what it
// needs and fails as a program does, rather than aborting with Qt's advice.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class tst_GraphicalSession : public QObject {
    Q_OBJECT
private slots:
    void needsAGraphicalSession_data()
    {
        QTest::addColumn<QString>("display");    // DISPLAY, "" for none
        QTest::addColumn<QString>("platform");   // QT_QPA_PLATFORM, "" for none
        QTest::addColumn<QString>("told");
        const QString neither = QStringLiteral("QZV needs a graphical session (DISPLAY or WAYLAND_DISPLAY): neither is set.");
        QTest::newRow("no display named") << "" << "" << neither;
        QTest::newRow("X11 asked for, no display named") << "" << "xcb" << neither;
        QTest::newRow("a display that is not there")
            << ":97" << "" << "QZV needs a graphical session (DISPLAY or WAYLAND_DISPLAY): no display could be reached "
                              "(DISPLAY=:97).";
    }
    void needsAGraphicalSession()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, told);
        qzv::test::TestEnvironment env;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(variable));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QZV_PROGRAM_DIR"), env.path(QStringLiteral("program")));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QZV_PROGRAM_PATH), QStringList{});
        QVERIFY(program.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.contains(told), qPrintable(errors));
        QVERIFY2(!errors.contains(QLatin1String("Reinstalling")), qPrintable(errors));
        // Nothing was started: no folder made, no lock taken.
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("program"))));
    }
};

QZV_TEST_MAIN(tst_GraphicalSession);
#include "tst_graphicalsession.moc"
