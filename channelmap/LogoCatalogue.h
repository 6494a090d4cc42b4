#pragma once
// The logo catalogue: table Logo of defaults.mdb (text, number, letter group)
// and the pictures of the logos, image list ImlCategories. No widgets; the
// pictures need a QGuiApplication.

#include "core/DataFiles.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QString>

#include <memory>

namespace qzv {

class Database;
class DbError;

inline constexpr int LastLogoWithPicture = 212;
inline constexpr int LastLogoNumber = 253;

// The catalogue text of a logo ("12 - name", trimmed), or "" when there is
// none. Numbers outside 0 to 253 give "" silently; a number the table lacks
// gives "" and the message "Error - No Match for ICON Number". Throws DbError
// when defaults.mdb cannot be read: a lookup that failed finds no missing logo.
QString Get_Logo_Name(int number);

// Tells the user that a logo name cannot be looked up: `failed` begins the
// sentence ("The name of logo 12"), which names the file of `error`; then
// `outcome`, a sentence with a leading blank, and the reason.
void reportLogoLookupFailure(const DbError& error, const QString& failed, const QString& outcome = {});

// Get_Logo_Name for many numbers through one opening of defaults.mdb, at the
// first number it looks up; name throws as Get_Logo_Name does.
class LogoLookup {
public:
    LogoLookup();
    ~LogoLookup();
    LogoLookup(const LogoLookup&) = delete;
    LogoLookup& operator=(const LogoLookup&) = delete;
    QString name(int number);

private:
    std::unique_ptr<Database> defaults_;
};

struct LogoEntry {
    QString logo;    // "12 - name"
    int logo_num = 0;
    QString alpha;   // letter group
};

// The catalogue in the order of index AlphaDesc: by letter group, then by
// name. Throws DbError, also for a row that cannot be read.
QList<LogoEntry> logoCatalogue();
// Table Logo, as the start-up check of defaults.mdb needs it.
RequiredTable logoTable();

// The name of a catalogue text: what follows the first " - ", trimmed.
QString logoNameOf(const QString& logoText);

// The pictures: image 1, key "Menu", 60 x 40; images 2 to 214 the logos 0 to
// 212 (image = logo number + 2), 100 x 40, keyed by the logo's name. 24-bit
// colour. Drawn from the catalogue at first use.
class LogoImageList {
public:
    static constexpr QSize ImageSize{60, 40};
    static constexpr QSize LogoSize{100, 40};

    explicit LogoImageList(const QList<LogoEntry>& catalogue);
    int count() const { return int(images_.size()); }
    // Position from 1; a null image when out of range.
    QImage image(int index) const;
    QImage image(const QString& key) const { return image(indexOf(key)); }
    QString key(int index) const;
    // Position of a key, 0 when there is none.
    int indexOf(const QString& key) const { return positions_.value(key, 0); }

private:
    QList<QImage> images_;
    QStringList keys_;
    QHash<QString, int> positions_;
};

// The program's image list, built from the catalogue of defaults.mdb at first
// use (and again when the data files move).
const LogoImageList& ImlCategories();

} // namespace qzv
