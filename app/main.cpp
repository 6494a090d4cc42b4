#include "app/Startup.h"

#include <QApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

// What Qt's platform plugin loader says while the application is made: held
// back, so that a plugin it cannot find is told once, with QZV's message, and
// passed on as Qt has it otherwise. Heard whatever the logging rules say
// (QT_LOGGING_RULES=qt.qpa.*=false), and passed on only as they let it.
struct Said {
    QtMsgType type;
    QString message;
};
QList<Said> pluginLoaderSaid;
constexpr char PluginLoader[] = "qt.qpa.plugin";
QLoggingCategory::CategoryFilter qtFilter = nullptr;
bool pluginLoaderShows[QtInfoMsg + 1] = {};

void hearPluginLoader(QLoggingCategory* category)
{
    if (qtFilter)
        qtFilter(category);
    if (qstrcmp(category->categoryName(), PluginLoader) != 0)
        return;
    for (QtMsgType type : {QtWarningMsg, QtCriticalMsg, QtInfoMsg}) {
        pluginLoaderShows[type] = category->isEnabled(type);
        category->setEnabled(type, true);
    }
}

// Qt's reason is what its loader said and the plugins it lists in `fatal`.
[[noreturn]] void pluginNotLoaded(const QString& fatal)
{
    QStringList why;
    for (const Said& said : pluginLoaderSaid)
        why << said.message;
    for (const QString& line : fatal.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Available platform plugins are:")))
            why << line;
    for (QString& line : why)
        if (!line.endsWith(QLatin1Char('.')))
            line += QLatin1Char('.');
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("QZV cannot start: the Qt platform plugin could not be loaded. %1 Name one "
                                           "of them in QT_QPA_PLATFORM or -platform, or leave both out in a desktop "
                                           "session.")
                                .arg(why.join(QLatin1Char(' ')))));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Qt ends a program that it cannot give a window system with an abort and the
// advice to reinstall it: QZV says what it lacks, and fails as a program does.
// A plugin that Qt did not find is no missing display; one that it found but
// that could not start (xcb without a display) is.
QtMessageHandler qtHandler = nullptr;
void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
void passOnPluginLoader()
{
    const QMessageLogContext context(nullptr, 0, nullptr, PluginLoader);
    for (const Said& said : std::exchange(pluginLoaderSaid, {}))
        if (pluginLoaderShows[said.type])
            passOn(said.type, context, said.message);
}
void platformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const auto found = [](const Said& said) {
            return said.message.contains(QLatin1String("even though it was found"));
        };
        const auto notFound = [](const Said& said) {
            return said.message.startsWith(QLatin1String("Could not find the Qt platform plugin"));
        };
        if (std::any_of(pluginLoaderSaid.cbegin(), pluginLoaderSaid.cend(), notFound)
            && std::none_of(pluginLoaderSaid.cbegin(), pluginLoaderSaid.cend(), found))
            pluginNotLoaded(message);
        passOnPluginLoader();
        noGraphicalSession(displaysNamed().isEmpty()
                               ? QStringLiteral("neither is set")
                               : QStringLiteral("no display could be reached (%1)").arg(displaysNamed()));
    }
    if (qstrcmp(context.category, PluginLoader) == 0)
        pluginLoaderSaid.append({type, message});
    else
        passOn(type, context, message);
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
    qtFilter = QLoggingCategory::installFilter(hearPluginLoader);
    QApplication app(argc, argv);
    QLoggingCategory::installFilter(qtFilter);
    qInstallMessageHandler(qtHandler);
    // A plugin named first and not found, where another named after it started, is Qt's to tell as ever.
    passOnPluginLoader();
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    if (!qzv::Main(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
