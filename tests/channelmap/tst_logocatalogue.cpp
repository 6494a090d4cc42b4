// The logo catalogue: table Logo, Get_Logo_Name and the pictures.
#include "channelmap/LogoCatalogue.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qzv;

class tst_LogoCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the class; each test below then builds its own test::TestEnvironment before it
    // touches the catalogue or the defaults database.
    void initTestCase() { test::initTestApplication(); }

    // The rows cover three outcomes of Get_Logo_Name. Numbers 255, -1 and 254 give an empty name
    // and no box. A stored number gives the catalogue's own text. A number with no row, such as
    // 213 or 253, gives an empty name and exactly one error box.
    void logoName_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");     // "*" : the row's own text
        QTest::addColumn<bool>("message");
        QTest::newRow("no logo") << 255 << "" << false;
        QTest::newRow("negative") << -1 << "" << false;
        QTest::newRow("254") << 254 << "" << false;
        QTest::newRow("0") << 0 << "*" << false;
        QTest::newRow("212") << 212 << "*" << false;
        QTest::newRow("above the pictures") << 230 << "*" << false;
        QTest::newRow("missing") << 213 << "" << true;
        QTest::newRow("missing 253") << 253 << "" << true;
    }
    void logoName()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(bool, message);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // The box must be expected before the call, because Get_Logo_Name shows it while it runs;
        // rows without a message expect nothing, so any box would fail the count below.
        if (message)
            dialogs.expect(QStringLiteral("Error - No Match for ICON Number"), MsgAnswer::Ok, DefaultTitle);
        const QString name = Get_Logo_Name(number);
        // For "*" rows only the shape is checked, not the exact text. The size above 6 demands a
        // name after the prefix: "212 - " is 6 characters, so "212 - X" at 7 passes and a bare
        // prefix fails.
        if (text == QLatin1String("*"))
            QVERIFY2(name.startsWith(QString::number(number) + QStringLiteral(" - ")) && name.size() > 6,
                     qPrintable(name));
        else
            QCOMPARE(name, text);
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().size(), message ? 1 : 0);
    }

    void logoNameIsTrimmed()
    {
        test::TestEnvironment env;
        // The padding is written straight into row 12 of the Logo table, so the trimmed result
        // proves Get_Logo_Name trims on reading rather than trusting stored text.
        Database(Program.DefaultsDBPath)
            .exec(QStringLiteral("UPDATE Logo SET logo = '  12 - Spaced Out  ' WHERE logo_num = 12"));
        QCOMPARE(Get_Logo_Name(12), QStringLiteral("12 - Spaced Out"));
        // logoNameOf keeps everything after the first " - ", inner hyphens included.
        QCOMPARE(logoNameOf(QStringLiteral("42 - Tel-Marra")), QStringLiteral("Tel-Marra"));
    }

    void catalogueHasItsShape()
    {
        test::TestEnvironment env;
        const QList<LogoEntry> entries = logoCatalogue();
        QSet<int> numbers;
        QSet<QString> names;
        // Each entry must read "digits - name", with the name starting and ending on a non-space
        // character. Capture 1 is the number and capture 2 the name, so a padded entry fails here.
        const QRegularExpression form(QStringLiteral("^(\\d+) - (\\S.*\\S)$"));
        for (const LogoEntry& e : entries) {
            const auto match = form.match(e.logo);
            QVERIFY2(match.hasMatch(), qPrintable(e.logo));
            QCOMPARE(match.captured(1).toInt(), e.logo_num);
            // alpha is the upper-cased first letter of the name; a name beginning with "t" files
            // under "T".
            QCOMPARE(e.alpha, match.captured(2).left(1).toUpper());
            QVERIFY2(!numbers.contains(e.logo_num), qPrintable(e.logo));
            numbers.insert(e.logo_num);
            names.insert(logoNameOf(e.logo));
            QVERIFY(e.logo_num >= 0 && e.logo_num <= LastLogoNumber);
        }
        // Equal set sizes mean no two numbers share a name.
        QCOMPARE(names.size(), numbers.size());   // names are the pictures' keys
        // Every number from 0 to LastLogoWithPicture must be present, with no gap.
        for (int n = 0; n <= LastLogoWithPicture; ++n)
            QVERIFY2(numbers.contains(n), qPrintable(QString::number(n)));
        QVERIFY(numbers.size() > LastLogoWithPicture + 1);   // a few beyond the pictures
        QVERIFY(!numbers.contains(213));                     // and a gap

        // The walk delivers each letter group in one run, names in order within it.
        QSet<QString> finished;
        // Walking the list, a change of alpha must bring a letter that has not appeared before and
        // sorts after the previous one. Within one letter, names must not decrease in QString
        // comparison order.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0 && entries[i].alpha != entries[i - 1].alpha) {
                QVERIFY2(!finished.contains(entries[i].alpha), qPrintable(entries[i].alpha));
                QVERIFY(entries[i - 1].alpha < entries[i].alpha);
                finished.insert(entries[i - 1].alpha);
            } else if (i > 0) {
                QVERIFY(logoNameOf(entries[i - 1].logo) <= logoNameOf(entries[i].logo));
            }
        }
        // More than five finished groups, so the order checks cover several letter changes.
        QVERIFY(finished.size() > 5);
    }

    void imageListHoldsMenuAndLogoPictures()
    {
        test::TestEnvironment env;
        // Index layout traced from the checks below: index 1 is "Menu" and logo n sits at n+2.
        // Logo 212 is therefore at 214, the last of 214 entries, while 0 and 215 lie outside and
        // give null images.
        const LogoImageList& list = ImlCategories();
        QCOMPARE(list.count(), 214);
        QCOMPARE(LogoImageList::ImageSize, QSize(60, 40));
        QCOMPARE(list.key(1), QStringLiteral("Menu"));
        // The Menu picture matches ImageSize (60x40), while logo pictures come back 100x40, so
        // ImageSize does not describe every stored image.
        QCOMPARE(list.image(1).size(), QSize(60, 40));
        QCOMPARE(list.image(QStringLiteral("Menu")).format(), QImage::Format_RGB888);
        for (int n : {0, 42, 212}) {
            const QString name = logoNameOf(Get_Logo_Name(n));
            QCOMPARE(list.key(n + 2), name);
            QCOMPARE(list.indexOf(name), n + 2);
            QCOMPARE(list.image(name).size(), QSize(100, 40));
            QCOMPARE(list.image(n + 2).format(), QImage::Format_RGB888);
        }
        QVERIFY(list.image(0).isNull());
        QVERIFY(list.image(215).isNull());
        // A name with no picture gets index 0 from indexOf, the same index that yields a null
        // image.
        QCOMPARE(list.indexOf(logoNameOf(Get_Logo_Name(230))), 0);   // no picture above 212
        // Logos 0 and 1 must have different images, so one picture cannot be filling every slot.
        QVERIFY(list.image(2) != list.image(3));
    }
};

QZV_TEST_MAIN(tst_LogoCatalogue);
#include "tst_logocatalogue.moc"
