#pragma once
// The Set Date and Time question as it reads with the link's clock fixed at FixedClock.

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

namespace qzv::test {

inline const QDateTime FixedClock(QDate(2017, 3, 5), QTime(0, 15, 42));

inline QString clockQuestionText()
{
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return QStringLiteral("The TV's Date and Time will be set to your PC's Date and Time!\r\n\r\n\tDATE:  ") +
           QLocale::system().toString(FixedClock.date(), QLocale::ShortFormat) + QStringLiteral("\r\n\tTIME:  ") +
           QLocale::system().toString(FixedClock.time(), timeFormat.trimmed()) +
           QStringLiteral("\r\n\r\nTo disable Guest's access to the TV's Date and Time Menu, perform this operation "
                          "last.\r\n\r\n\t\t\tSet the DATE and TIME?");
}

} // namespace qzv::test
