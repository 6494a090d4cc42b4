// The controls the catalogue names, as the installer window builds them: each
// one once, of the class its kind makes, so the item groups' typed records
// resolve. A record naming a control the window does not build fails the
// window's construction, not the one path that would use it.
#include "installer/ControlArrays.h"
#include "installer/ItemCatalogue.h"
#include "installer/ItemControls.h"
#include "installer/frmInstall.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace qzv;
using namespace qzv::installer;

namespace {

// Gives the class each kind's editor must inherit. The data function asks only for bound items.
const char* editorClass(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Option: return OptionGroup::staticMetaObject.className();
    case ItemKind::Check: return CheckGroup::staticMetaObject.className();
    case ItemKind::Combo: return QComboBox::staticMetaObject.className();
    case ItemKind::List: return QListWidget::staticMetaObject.className();
    case ItemKind::Slider: return QSlider::staticMetaObject.className();
    case ItemKind::None: break;
    }
    return "";
}

// Gives the class each companion kind must inherit, for the companion rows of the data table.
const char* companionClass(Companion::Kind kind)
{
    switch (kind) {
    case Companion::Kind::Label: return QLabel::staticMetaObject.className();
    case Companion::Kind::CheckBox: return QCheckBox::staticMetaObject.className();
    case Companion::Kind::SubFrame: return QGroupBox::staticMetaObject.className();
    case Companion::Kind::OptionGroup: return OptionGroup::staticMetaObject.className();
    case Companion::Kind::ListBox: return QListWidget::staticMetaObject.className();
    case Companion::Kind::ComboBox: return QComboBox::staticMetaObject.className();
    case Companion::Kind::TextBox: return QLineEdit::staticMetaObject.className();
    }
    return "";
}

} // namespace

class tst_ItemControls : public QObject {
    Q_OBJECT

private slots:
    // One window serves every data row. The environment and dialog script are created first so
    // construction runs under them, and a logic_error from construction becomes a test failure
    // carrying its message.
    void initTestCase()
    {
        test::initTestApplication();
        env_ = std::make_unique<test::TestEnvironment>();
        dialogs_ = std::make_unique<test::DialogScript>();
        try {
            window_ = std::make_unique<frmInstall>();
        } catch (const std::logic_error& error) {
            QFAIL(error.what());
        }
    }

    // Resets happen in reverse order of creation, so the window is destroyed before the dialog
    // script and environment it was built under.
    void cleanupTestCase()
    {
        window_.reset();
        dialogs_.reset();
        env_.reset();
    }

    void everyCatalogueControlIsBuiltOnceOfItsClass_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("className");
        // Adds one row for each bound item's editor and one for every companion of any item, bound
        // or not.
        for (const Item& item : itemCatalogue()) {
            if (item.bound())
                QTest::newRow(qPrintable(item.boxName)) << item.boxName << QByteArray(editorClass(item.kind));
            for (const Companion& c : item.companions)
                QTest::newRow(qPrintable(c.name)) << c.name << QByteArray(companionClass(c.kind));
        }
    }
    void everyCatalogueControlIsBuiltOnceOfItsClass()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, className);
        // Matches by object name through all descendants. Exactly one match is required, so a
        // repeated name fails here.
        const QList<QObject*> found = window_->findChildren<QObject*>(name);
        QCOMPARE(found.size(), 1);
        // inherits accepts subclasses. On failure the message shows the actual class.
        QVERIFY2(found.first()->inherits(className.constData()), found.first()->metaObject()->className());
    }

    // The guard behind the records: a name that is not built, or built as another class, is refused.
    void recordsRefuseAControlMissingOrOfAnotherClass()
    {
        // An empty BuiltControls holds none of the named controls, so collecting must throw.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, collectItemControls(BuiltControls()));

        QLabel notACombo;
        notACombo.setObjectName(QStringLiteral("cboPM"));
        BuiltControls built;
        // add takes the label under the combo's name, so the refusal must come from the class
        // check in collectItemControls.
        built.add(&notACombo);
        try {
            collectItemControls(built);
            QFAIL("a label taken for the combo box cboPM");
        } catch (const std::logic_error& error) {
            QVERIFY2(QByteArray(error.what()).contains("cboPM is not of the class"), error.what());
        }

        QLabel twin;
        twin.setObjectName(QStringLiteral("cboPM"));
        // A second control under a name already added is refused by add itself.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, built.add(&twin));
    }

private:
    std::unique_ptr<test::TestEnvironment> env_;
    std::unique_ptr<test::DialogScript> dialogs_;
    // This is reset explicitly in cleanupTestCase, before the environment and dialog script.
    std::unique_ptr<frmInstall> window_;
};

QZV_TEST_MAIN(tst_ItemControls);
#include "tst_itemcontrols.moc"
