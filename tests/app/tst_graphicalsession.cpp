// Started where there is no display to show it on, or with a platform plugin
// that Qt cannot find, the program says what it lacks and fails as a program
// does, rather than aborting with Qt's advice.
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

class tst_GraphicalSession : public QObject {
    Q_OBJECT
private slots:
    void needsAGraphicalSession_data()
    {
        QTest::addColumn<QString>("display");    // DISPLAY, "" for none
        QTest::addColumn<QString>("platform");   // QT_QPA_PLATFORM, "" for none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("rules");      // QT_LOGGING_RULES, "" for Qt's own
        QTest::addColumn<QString>("told");
        const QString neither = QStringLiteral("QZV needs a graphical session (DISPLAY or WAYLAND_DISPLAY): neither is set.");
        QTest::newRow("no display named") << "" << "" << QStringList() << "" << neither;
        QTest::newRow("X11 asked for, no display named") << "" << "xcb" << QStringList() << "" << neither;
        QTest::newRow("X11 asked for, no display named, Qt's messages of it switched off")
            << "" << "xcb" << QStringList() << "qt.qpa.*=false" << neither;
        QTest::newRow("a display that is not there")
            << ":97" << "" << QStringList() << ""
            << "QZV needs a graphical session (DISPLAY or WAYLAND_DISPLAY): no display could be reached "
               "(DISPLAY=:97).";
        // A plugin that Qt cannot find is told with Qt's reason, whether a display is named or not.
        const QString noPlugin = QStringLiteral("QZV cannot start: the Qt platform plugin could not be loaded. Could not "
                                                "find the Qt platform plugin \"nosuch\"");
        QTest::newRow("a platform plugin that is not there") << "" << "nosuch" << QStringList() << "" << noPlugin;
        QTest::newRow("a platform plugin that is not there, a display named")
            << ":97" << "nosuch" << QStringList() << "" << noPlugin;
        QTest::newRow("a platform plugin that is not there, Qt's messages of it switched off")
            << "" << "nosuch" << QStringList() << "qt.qpa.*=false" << noPlugin;
        QTest::newRow("-platform naming a plugin that is not there")
            << "" << "" << QStringList{QStringLiteral("-platform"), QStringLiteral("nosuch")} << "" << noPlugin;
        QTest::newRow("--platform naming a plugin that is not there, a display named")
            << ":97" << "" << QStringList{QStringLiteral("--platform"), QStringLiteral("nosuch")} << "" << noPlugin;
        // A plugin that needs no display and ends the program itself: its own words.
        QTest::newRow("a plugin found that cannot start, no display named")
            << "" << "eglfs" << QStringList() << ""
            << "QZV cannot start: the Qt platform plugin could not be loaded. Could not open DRM device.";
    }
    void needsAGraphicalSession()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(QString, rules);
        QFETCH(QString, told);
        qzv::test::TestEnvironment env;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
            environment.remove(QLatin1String(variable));
        if (!rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QZV_PROGRAM_DIR"), env.path(QStringLiteral("program")));
        // eglfs fails alike on every machine: on a DRM device that is not there.
        const QString kms = env.path(QStringLiteral("kms.json"));
        QFile config(kms);
        QVERIFY(config.open(QIODevice::WriteOnly) && config.write(R"({ "device": "/nonexistent/card0" })") > 0);
        config.close();
        environment.insert(QStringLiteral("QT_QPA_EGLFS_KMS_CONFIG"), kms);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QZV_PROGRAM_PATH), arguments);
        QVERIFY(program.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.contains(told), qPrintable(errors));
        QVERIFY2(!errors.contains(QLatin1String("Reinstalling")), qPrintable(errors));
        // Qt's list of the plugins it has comes with its reason, and no display is spoken of; told once.
        if (told.contains(QLatin1String("platform plugin"))) {
            for (const char* display : {"graphical session", "DISPLAY", "display could"})
                QVERIFY2(!errors.contains(QLatin1String(display)), qPrintable(errors));
        }
        if (told.contains(QLatin1String("Could not find the Qt platform plugin"))) {
            QVERIFY2(QRegularExpression(QStringLiteral("\\.\\s+Available platform plugins are: [^\n]*\\boffscreen\\b"))
                         .match(errors)
                         .hasMatch(),
                     qPrintable(errors));
            QCOMPARE(errors.count(QLatin1String("Could not find the Qt platform plugin")), 1);
        }
        // Nothing was started: no folder made, no lock taken.
        QVERIFY(!QFileInfo::exists(env.path(QStringLiteral("program"))));
    }
};

QZV_TEST_MAIN(tst_GraphicalSession);
#include "tst_graphicalsession.moc"
