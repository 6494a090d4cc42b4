#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    if (!qzv::Main(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
