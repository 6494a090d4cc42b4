#include "app/Startup.h"
#include "core/WholeFile.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qzv::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    if (!qzv::Main(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
