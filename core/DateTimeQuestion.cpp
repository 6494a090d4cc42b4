/*
 * Shows the link's current date and time in the system locale, with the short date format and the
 * long time format stripped of its zone, and asks Yes/No before they are set.
 */
#include "core/DateTimeQuestion.h"

#include "core/CardLink.h"
#include "core/Dialogs.h"

#include <QLocale>
#include <QRegularExpression>

namespace qzv {

bool askSetDateAndTime()
{
    const QDateTime now = linkNow();
    const QLocale locale = QLocale::system();
    // The long time format without the zone that Qt adds to it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Drops each run of t letters with the space before it: "h:mm:ss AP t" becomes "h:mm:ss AP";
    // trimmed() clears any edge left.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    const QString text = QStringLiteral("The TV's Date and Time will be set to your PC's Date and Time!\r\n\r\n"
                                        "\tDATE:  %1\r\n\tTIME:  %2\r\n\r\n"
                                        "To disable Guest's access to the TV's Date and Time Menu, perform this "
                                        "operation last.\r\n\r\n\t\t\tSet the DATE and TIME?")
                             .arg(locale.toString(now.date(), QLocale::ShortFormat),
                                  locale.toString(now.time(), timeFormat.trimmed()));
    // Only Yes gives true; with the Qt backend a box closed along with its window answers No.
    return msgBox(text, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("DATE & TIME")) == MsgAnswer::Yes;
}

} // namespace qzv
