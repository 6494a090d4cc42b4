// A Read never replaces channels or installer values that the user changed
// and has not saved since, while the card does not hold them, without New's
// save question; what the card gave, or was just given, is not asked about,
// until a Learn or another port takes it off the card. A Learn, which takes
// the card's copy too, asks about every change not saved.
#include "app/frmMain.h"
#include "channelmap/frmMapEditor.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerWindow.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace qzv;

namespace {

enum class Entry { MainRead, MainLearn, InstallerRead, InstallerLearn };
enum class Half { Map, Install };
// What the user did before the entry.
enum class Before {
    Edited,
    OtherHalfEdited,
    EditedThenSaved,
    EditedThenWritten,
    EditedThenFileWrite,
    BothRead,
    WrittenThenOtherLearn,   // edited, written, then the other window's Learn
    WrittenThenPortChanged,  // edited, written, then the port leads elsewhere (to the same card)
};
// The answer to the save question, and to the Save dialog that Yes brings.
enum class Answer { None, Yes, YesThenCancel, No, Cancel };

Half halfOf(Entry entry) { return entry == Entry::MainRead || entry == Entry::MainLearn ? Half::Map : Half::Install; }
Half other(Half half) { return half == Half::Map ? Half::Install : Half::Map; }
bool learns(Entry entry) { return entry == Entry::MainLearn || entry == Entry::InstallerLearn; }
Entry otherLearn(Entry entry) { return halfOf(entry) == Half::Map ? Entry::InstallerLearn : Entry::MainLearn; }

constexpr int BandItem = 3;   // 1 CATV (the model's default), 2 HRC
constexpr int CardBand = 2;
constexpr int TelevisionBand = 0;

// The installer bytes of a 42-12 card at the model's defaults, the band as given.
QByteArray installerMenu(int band)
{
    QByteArray bytes(1, char(3));
    for (const QVariant& value :
         test::column(Program.DefaultsDBPath, QStringLiteral("SELECT InsDefault FROM Template_HX ORDER BY MenuNum")))
        bytes.append(char(value.toInt()));
    bytes[BandItem] = char(band);
    return bytes;
}

// The card in a television: five channels and HRC; the television behind it
// (what a Learn gives) three channels and band 0.
void prepareCard(cardsim::CardSimulator& card, int channels, int band)
{
    test::loadCard(card, test::plainChannels(channels), 64, 0);
    test::prepareInstallerCard(card, false, 42, 12, installerMenu(band), channels);
}

// What the document holds of one half, in the working database or in a saved
// file (of a channel what the card gives back as written).
QString contents(Half half, const QString& db = Program.WorkDBPath)
{
    const QString query =
        half == Half::Map
            ? QStringLiteral("SELECT Logical||' '||Physical||' '||Major||' '||Minor||' '||hex(label)||' '||logo_num "
                             "FROM Cannel_Map ORDER BY Logical")
            : QStringLiteral("SELECT quote(InsVal) FROM Install ORDER BY rowid");
    QStringList values;
    for (const QVariant& value : test::column(db, query))
        values << value.toString();
    return values.join(QLatin1Char(','));
}

// What a Read (or a Learn) of the half would ask about.
bool edited(Half half, bool learning = false)
{
    return Program.Edits.wouldBeLost(half == Half::Map ? DocumentHalf::ChannelMap : DocumentHalf::Installer, learning);
}

// The Learn's own question, answered Yes.
void expectLearnQuestion(test::DialogScript& dialogs, Entry entry)
{
    if (entry == Entry::MainLearn)
        dialogs.expect(test::LearnQuestion, MsgAnswer::Yes);
    else
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
}

// The main window and the installer window over it, with the user's steps.
struct Windows {
    frmMain main;
    installer::frmInstall* installer = installer::showInstallerWindow();
    ~Windows() { delete installer; }

    void read(Half half)
    {
        if (half == Half::Map)
            main.cmdGet_Channel_Map_Click();
        else
            installer->cmdGet_Installer_Click();
    }
    void write(Half half)
    {
        if (half == Half::Map)
            main.cmdSend_Channel_Map_Click();
        else
            installer->cmdSend_Installer_Click();
    }
    // The map editor's Update of channel 1, the band back to CATV in the installer window.
    void edit(Half half)
    {
        if (half == Half::Install) {
            test::choose(*installer, BandItem, QStringLiteral("CATV"));
            return;
        }
        Program.SelLogical = QStringLiteral("1");
        frmMapEditor editor;
        editor.txtLabel->setText(QStringLiteral("EDITING"));   // seven characters: read back as written
        editor.cmdEdit->click();
        editor.close();
    }
    void run(Entry entry)
    {
        switch (entry) {
        case Entry::MainRead: main.cmdGet_Channel_Map_Click(); break;
        case Entry::MainLearn: main.CmdLearn_Click(); break;
        case Entry::InstallerRead: installer->cmdGet_Installer_Click(); break;
        case Entry::InstallerLearn: installer->cmdLearn_Click(); break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Answer)

class tst_ReadOverEdits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void editsAreAskedAboutBeforeTheyAreReplaced_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<Before>("before");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char*, Entry> entries[] = {{"main Read", Entry::MainRead},
                                                         {"main Learn", Entry::MainLearn},
                                                         {"installer Read", Entry::InstallerRead},
                                                         {"installer Learn", Entry::InstallerLearn}};
        const std::pair<const char*, Answer> answers[] = {{"Yes", Answer::Yes},
                                                          {"Yes, Save cancelled", Answer::YesThenCancel},
                                                          {"No", Answer::No},
                                                          {"Cancel", Answer::Cancel}};
        for (const auto& [name, entry] : entries) {
            for (const auto& [answerName, answer] : answers)
                QTest::addRow("%s, edited, %s", name, answerName) << entry << Before::Edited << answer;
            QTest::addRow("%s, the other half edited", name) << entry << Before::OtherHalfEdited << Answer::None;
            QTest::addRow("%s, edited then saved", name) << entry << Before::EditedThenSaved << Answer::None;
            // A Read checks what its own Write sent; File > Write sends both halves,
            // which the Learn then takes off the card.
            if (learns(entry)) {
                for (const Answer answer : {Answer::No, Answer::Cancel})
                    QTest::addRow("%s, edited then File > Write, %s", name, answer == Answer::No ? "No" : "Cancel")
                        << entry << Before::EditedThenFileWrite << answer;
            } else
                QTest::addRow("%s, edited then written", name) << entry << Before::EditedThenWritten << Answer::None;
            QTest::addRow("%s, both halves read", name) << entry << Before::BothRead << Answer::None;
            if (learns(entry))
                continue;
            // The card no longer holds what was written.
            for (const auto& [answerName, answer] : answers) {
                QTest::addRow("%s, edited, written, the other window's Learn, %s", name, answerName)
                    << entry << Before::WrittenThenOtherLearn << answer;
            }
            QTest::addRow("%s, edited, written, another port", name)
                << entry << Before::WrittenThenPortChanged << Answer::No;
        }
    }
    // Edits of the half that the entry replaces bring the save question before
    // anything is sent: Yes saves them first (a cancelled Save ends it), No goes
    // on, Cancel ends with the card asked nothing. Without such edits it goes on
    // without a question, also when the other half holds edits.
    void editsAreAskedAboutBeforeTheyAreReplaced()
    {
        QFETCH(Entry, entry);
        QFETCH(Before, before);
        QFETCH(Answer, answer);
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, 5, CardBand);
        cardsim::CardSimulator television;
        prepareCard(television, 3, TelevisionBand);
        fx.card.setTelevision(television.image());
        const Half half = halfOf(entry);
        const QString saved = fx.env.path(QStringLiteral("edits.rml"));
        Windows w;

        QString fromCard;
        {
            test::DialogScript steps;   // none of them asks anything
            w.read(half);
            fromCard = contents(half);
            const bool editsOther = before == Before::OtherHalfEdited || before == Before::EditedThenFileWrite;
            if (editsOther || before == Before::BothRead)
                w.read(other(half));
            if (editsOther) {
                const QString read = contents(other(half));
                w.edit(other(half));
                QVERIFY(contents(other(half)) != read);
            }
            if (before != Before::OtherHalfEdited && before != Before::BothRead) {
                w.edit(half);
                QVERIFY(contents(half) != fromCard);
            }
            if (before == Before::EditedThenSaved) {
                steps.expectFile(fx.env.path(QStringLiteral("earlier.rml")));
                w.main.MnuSave_Click();
            } else if (before == Before::EditedThenFileWrite) {
                w.main.MnuWrite_Click();
            } else if (before != Before::Edited && before != Before::OtherHalfEdited && before != Before::BothRead) {
                w.write(half);
            }
            if (before == Before::WrittenThenOtherLearn) {
                expectLearnQuestion(steps, otherLearn(entry));
                w.run(otherLearn(entry));
                QVERIFY(steps.verify());
            } else if (before == Before::WrittenThenPortChanged) {
                const QString elsewhere = fx.env.path(QStringLiteral("ttyQZV"));
                QVERIFY(QFile::link(fx.card.devicePath(), elsewhere));
                test::mapPort(1, elsewhere);
            }
        }
        const QString ours = contents(half);
        const QString theirs = contents(other(half));
        const bool asked = answer != Answer::None;
        const bool goesOn = !asked || answer == Answer::Yes || answer == Answer::No;
        fx.card.clearFrames();

        bool guardDuringSave = false;
        {
            test::DialogScript dialogs;
            if (asked) {
                dialogs
                    .expect(test::DocumentQuestion,
                            answer == Answer::No       ? MsgAnswer::No
                            : answer == Answer::Cancel ? MsgAnswer::Cancel
                                                       : MsgAnswer::Yes,
                            test::DocumentTitle)
                    .withButtons(MsgButtons::YesNoCancel);
                const auto atSave = [&guardDuringSave] { guardDuringSave = TransferScope::running(); };
                if (answer == Answer::Yes)
                    dialogs.expectFile(saved, atSave);
                else if (answer == Answer::YesThenCancel)
                    dialogs.expectFile(std::nullopt, atSave);
            }
            if (goesOn && learns(entry))
                expectLearnQuestion(dialogs, entry);
            w.run(entry);
        }

        QVERIFY(!guardDuringSave);
        QCOMPARE(!fx.card.frames().isEmpty(), goesOn);
        QCOMPARE(QFile::exists(saved), answer == Answer::Yes);
        if (answer == Answer::Yes)
            QCOMPARE(contents(half, saved), ours);
        const bool cardLearned = learns(entry) || before == Before::WrittenThenOtherLearn;
        if (!goesOn)
            QCOMPARE(contents(half), ours);
        else if (!cardLearned)   // a Read after a Write finds what was written
            QCOMPARE(contents(half), before == Before::EditedThenWritten || before == Before::WrittenThenPortChanged
                                         ? ours
                                         : fromCard);
        else if (half == Half::Map)
            QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 3);
        else
            QCOMPARE(test::insVal(BandItem), QVariant(TelevisionBand));
        QCOMPARE(edited(half, learns(entry)), !goesOn);
        // The other half is neither replaced nor forgiven; a Learn takes it off the card.
        QCOMPARE(contents(other(half)), theirs);
        QCOMPARE(edited(other(half)),
                 before == Before::OtherHalfEdited || (learns(entry) && goesOn && before == Before::EditedThenFileWrite));
    }
};

QZV_TEST_MAIN(tst_ReadOverEdits);
#include "tst_readoveredits.moc"
