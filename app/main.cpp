#include "app/Startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Where the session's display should be named, as the user would look for it.
QString displaysNamed()
{
    QStringList named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty())
            named << QStringLiteral("%1=%2").arg(QLatin1String(variable), value);
    return named.join(QStringLiteral(", "));
}

[[noreturn]] void noGraphicalSession(const QString& why)
{
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("QZV needs a graphical session (DISPLAY or WAYLAND_DISPLAY): %1. Start it "
                                           "from a desktop session, or set DISPLAY to a display you can reach.")
                                .arg(why)));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Qt ends a program that it cannot give a window system with an abort and the
// advice to reinstall it: QZV says what it lacks, and fails as a program does.
QtMessageHandler qtHandler = nullptr;
void platformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        noGraphicalSession(displaysNamed().isEmpty()
                               ? QStringLiteral("neither is set")
                               : QStringLiteral("no display could be reached (%1)").arg(displaysNamed()));
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Whether a platform is asked for, by QT_QPA_PLATFORM or Qt's own option -platform.
bool platformChosen(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    // A platform that needs no display (offscreen, vnc) is Qt's to start when asked for.
    if (!platformChosen(argc, argv) && displaysNamed().isEmpty())
        noGraphicalSession(QStringLiteral("neither is set"));
    qtHandler = qInstallMessageHandler(platformFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    if (!qzv::Main(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
