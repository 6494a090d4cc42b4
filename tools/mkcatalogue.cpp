// Writes the installer item catalogue as an SQL script: mkcatalogue OUTPUT.
// The data scripts give the empty document's and the templates' Install rows
// their captions, editor names and defaults from it, then drop it.
#include "installer/ItemCatalogue.h"

#include <QFile>
#include <QTextStream>

namespace {

QString quoted(const QString& text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    QString escaped = text;
    return QLatin1Char('\'') + escaped.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: mkcatalogue OUTPUT\n";
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream(stderr) << "mkcatalogue: cannot write " << file.fileName() << "\n";
        return 1;
    }
    QTextStream out(&file);
    out << "-- Generated from the installer item catalogue: the bound items, their\n"
           "-- title (Null for an editor without a frame), editor and factory value.\n"
           "CREATE TABLE ItemCatalogue (MenuNum INTEGER NOT NULL, Caption TEXT, BoxName TEXT, InsDefault INTEGER);\n";
    for (const qzv::installer::Item& item : qzv::installer::itemCatalogue()) {
        if (!item.bound())
            continue;
        const QString caption = item.hasFrame() ? item.shippedCaption() : QString();
        out << QStringLiteral("INSERT INTO ItemCatalogue VALUES (%1, %2, %3, %4);\n")
                   .arg(item.menuNum)
                   .arg(quoted(caption), quoted(item.boxName))
                   .arg(item.defaultValue);
    }
    return out.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
