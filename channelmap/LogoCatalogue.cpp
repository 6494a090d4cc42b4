/*
 * Reads table Logo of the defaults database and turns it into names and pictures. LogoLookup and
 * Get_Logo_Name find one logo's text by number, opening the database only when first needed.
 * logoCatalogue reads every row in letter-group order. LogoImageList draws a menu picture and one
 * coloured picture for each number from 0 to LastLogoWithPicture, keyed by name. ImlCategories
 * keeps one such list and rebuilds it when the defaults path changes.
 */
#include "channelmap/LogoCatalogue.h"

#include "core/ChannelRow.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramFiles.h"
#include "core/ProgramState.h"
#include "core/WindowColours.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace qzv {
namespace {

const QString LogoTableName = QStringLiteral("Logo");
// In the order of LogoEntry.
const QStringList LogoFields{QStringLiteral("logo"), QStringLiteral("logo_num"), QStringLiteral("alpha")};

// Matches index AlphaDesc of table Logo, so the walk uses it.
const QString AlphaDescOrder =
    QStringLiteral("alpha, ltrim(substr(logo, instr(logo, '-') + 1)), logo_num");

// The "A-Z" picture, image 1, shown on the root and letter nodes; it is drawn as RGB32 and
// converted to 24-bit RGB888 at the end.
QImage drawMenuPicture()
{
    QImage picture(LogoImageList::ImageSize, QImage::Format_RGB32);
    picture.fill(WindowBackground);
    QPainter painter(&picture);
    painter.setPen(QColor(90, 70, 40));
    // The adjustment keeps the outline's right and bottom edges inside the image.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("A-Z"));
    painter.end();
    return picture.convertToFormat(QImage::Format_RGB888);
}

QImage drawLogoPicture(int number, const QString& name)
{
    QImage picture(LogoImageList::LogoSize, QImage::Format_RGB32);
    // The hue steps 47 degrees per number, wrapped at 360: logo 8 gets 376 % 360 = 16.
    const QColor background = QColor::fromHsv((number * 47) % 360, 150, 190);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setPen(background.darker(170));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    // 4 pixels in from the sides and 2 from top and bottom, so a 100 x 40 picture leaves a 92 x 36
    // text area.
    const QRect area = picture.rect().adjusted(4, 2, -4, -2);
    if (QFontMetrics(font).horizontalAdvance(name) > area.width()) {
        // Two lines rather than a cut name.
        font.setPixelSize(12);
        painter.setFont(font);
    }
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, name);
    painter.end();
    return picture.convertToFormat(QImage::Format_RGB888);
}

} // namespace

LogoLookup::LogoLookup() = default;

LogoLookup::~LogoLookup() = default;

QString LogoLookup::name(int number)
{
    // Checked before the database opens, so an out-of-range number never opens it and shows no
    // message.
    if (number < 0 || number > LastLogoNumber)
        return {};
    // Opened at the first name needed: a map without logos needs no reference data.
    if (!defaults_)
        defaults_ = std::make_unique<Database>(Program.DefaultsDBPath);
    // With LIMIT 1, a number that appears in more than one row gives the row with the lowest
    // rowid.
    QSqlQuery q = defaults_->exec(
        QStringLiteral("SELECT logo FROM Logo WHERE logo_num = ? ORDER BY logo_num, rowid LIMIT 1"), {number});
    if (nextRow(q))
        return trimBlanks(q.value(0).toString());
    // A number the table lacks shows the message and then gives the same empty name as an
    // out-of-range number.
    msgBox(QStringLiteral("Error - No Match for ICON Number"));
    return {};
}

// Each call builds a fresh LogoLookup, so the database is opened once per call.
QString Get_Logo_Name(int number) { return LogoLookup().name(number); }

void reportLogoLookupFailure(const DbError& error, const QString& failed, const QString& outcome)
{
    const QString text = QStringLiteral("%1 cannot be looked up in %2.").arg(failed, namedDatabaseFile(error.file()));
    showStoreFailure(error, text + outcome, QStringLiteral("Database Error"));
}

QList<LogoEntry> logoCatalogue()
{
    QList<LogoEntry> entries;
    Database defaults(Program.DefaultsDBPath);
    QSqlQuery q = defaults.exec(QStringLiteral("SELECT %1 FROM Logo ORDER BY %2")
                                    .arg(LogoFields.join(QStringLiteral(", ")), AlphaDescOrder));
    while (nextRow(q))
        entries.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    return entries;
}

RequiredTable logoTable() { return {LogoTableName, LogoFields}; }

QString logoNameOf(const QString& logoText)
{
    const qsizetype separator = logoText.indexOf(QLatin1String(" - "));
    // " - " is three characters, hence the +3: "12 - News " gives "News"; text without the
    // separator is only trimmed.
    return trimBlanks(separator < 0 ? logoText : logoText.mid(separator + 3));
}

LogoImageList::LogoImageList(const QList<LogoEntry>& catalogue)
{
    // Only the first entry of a number names its picture, so the catalogue's order decides between
    // duplicates.
    QHash<int, QString> names;
    for (const LogoEntry& entry : catalogue)
        if (!names.contains(entry.logo_num))
            names.insert(entry.logo_num, logoNameOf(entry.logo));

    images_.append(drawMenuPicture());
    keys_.append(QStringLiteral("Menu"));
    // A number the catalogue lacks is keyed "Logo N"; an empty catalogue keys every picture this
    // way.
    for (int number = 0; number <= LastLogoWithPicture; ++number) {
        const QString name = names.value(number, QStringLiteral("Logo %1").arg(number));
        images_.append(drawLogoPicture(number, name));
        keys_.append(name);
    }
    // Positions are stored from 1, so indexOf's 0 means no such key; walking backwards lets each
    // earlier position overwrite a later one.
    for (int i = keys_.size() - 1; i >= 0; --i)   // the first of equal keys wins
        positions_.insert(keys_.at(i), i + 1);
}

QImage LogoImageList::image(int index) const
{
    // Index 1 is images_[0]; 0, negative and past-the-end indexes give a null image.
    return index >= 1 && index <= images_.size() ? images_.at(index - 1) : QImage();
}

QString LogoImageList::key(int index) const
{
    return index >= 1 && index <= keys_.size() ? keys_.at(index - 1) : QString();
}

const LogoImageList& ImlCategories()
{
    // Function-local statics hold one list for the whole program, rebuilt only when DefaultsDBPath
    // differs from the path it was built from.
    static std::unique_ptr<LogoImageList> list;
    static QString builtFrom;
    if (!list || builtFrom != Program.DefaultsDBPath) {
        QList<LogoEntry> catalogue;
        try {
            catalogue = logoCatalogue();
        } catch (const DbError&) {
            // Silent: the pictures carry their numbers instead of their names.
        }
        // Built even from an empty catalogue, so the list always holds 214 pictures: the menu and
        // logos 0 to 212.
        list = std::make_unique<LogoImageList>(catalogue);
        builtFrom = Program.DefaultsDBPath;
    }
    return *list;
}

} // namespace qzv
