#include "app/Startup.h"

#include <QApplication>
#include <QHash>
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

// What Qt's platform plugin loader, and the plugins that need a display, say
// while the application is made: held back, so that a failure is told once,
// with QZV's message, and passed on as Qt has it otherwise. Heard whatever the
// logging rules say (QT_LOGGING_RULES=qt.qpa.*=false), and passed on only as
// they let it.
struct Said {
    QtMsgType type;
    QByteArray category;
    QString message;
    bool shown;   // as the logging rules have it
};
QList<Said> qpaSaid;
constexpr const char* HeardCategories[] = {"qt.qpa.plugin", "qt.qpa.xcb", "qt.qpa.wayland"};
QLoggingCategory::CategoryFilter qtFilter = nullptr;
// Per heard category, what the rules let show, by message type.
QHash<QByteArray, QList<bool>> qpaShows;

bool heard(const char* category)
{
    return category && std::any_of(std::begin(HeardCategories), std::end(HeardCategories),
                                   [category](const char* name) { return qstrcmp(category, name) == 0; });
}

void hearQpa(QLoggingCategory* category)
{
    if (qtFilter)
        qtFilter(category);
    if (!heard(category->categoryName()))
        return;
    QList<bool>& shows = qpaShows[category->categoryName()];
    shows.resize(QtInfoMsg + 1);
    for (QtMsgType type : {QtDebugMsg, QtWarningMsg, QtCriticalMsg, QtInfoMsg}) {
        shows[type] = category->isEnabled(type);
        if (type != QtDebugMsg)
            category->setEnabled(type, true);
    }
}

// A plugin that needs a display said it could not reach one.
bool displayUnreachable()
{
    return std::any_of(qpaSaid.cbegin(), qpaSaid.cend(), [](const Said& said) {
        return said.message.contains(QLatin1String("could not connect to display")) ||
               said.message.contains(QLatin1String("Failed to create wl_display"));
    });
}

// Qt's reason is what its loader said and the plugins that `fatal` lists, or
// `fatal` itself where a plugin ended the program with its own words.
[[noreturn]] void pluginNotLoaded(const QString& fatal)
{
    QStringList why;
    for (const Said& said : qpaSaid)
        if (said.category == "qt.qpa.plugin")
            why << said.message;
    const QString listed = QStringLiteral("Available platform plugins are:");
    if (fatal.contains(listed)) {
        for (const QString& line : fatal.split(QLatin1Char('\n')))
            if (line.startsWith(listed))
                why << line;
    } else {
        why << fatal.simplified();
    }
    for (QString& line : why)
        if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char('!')))
            line += QLatin1Char('.');
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("QZV cannot start: the Qt platform plugin could not be loaded. %1 Name a "
                                           "platform plugin that Qt has in QT_QPA_PLATFORM or -platform, or leave "
                                           "both out in a desktop session.")
                                .arg(why.join(QLatin1Char(' ')))));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Qt ends a program that it cannot give a window system with an abort and the
// advice to reinstall it: QZV says what it lacks, and fails as a program does.
// A plugin that needs a display and could not reach one (xcb without one)
// tells of a missing display; every other failure, a plugin that Qt did not
// find, could not load or that ended the program itself, of the plugin.
QtMessageHandler qtHandler = nullptr;
void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
void passOnQpa()
{
    for (const Said& said : std::exchange(qpaSaid, {}))
        if (said.shown)
            passOn(said.type, QMessageLogContext(nullptr, 0, nullptr, said.category.constData()), said.message);
}
void platformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        if (!displayUnreachable())
            pluginNotLoaded(message);
        passOnQpa();
        noGraphicalSession(displaysNamed().isEmpty()
                               ? QStringLiteral("neither is set")
                               : QStringLiteral("no display could be reached (%1)").arg(displaysNamed()));
    }
    if (heard(context.category))
        qpaSaid.append({type, context.category, message, qpaShows.value(context.category).value(type, true)});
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
    qtFilter = QLoggingCategory::installFilter(hearQpa);
    QApplication app(argc, argv);
    QLoggingCategory::installFilter(qtFilter);
    qInstallMessageHandler(qtHandler);
    // A plugin named first and not found, where another named after it started, is Qt's to tell as ever.
    passOnQpa();
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    if (!qzv::Main(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
