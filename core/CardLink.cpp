#include "core/CardLink.h"

#include "core/MainView.h"

namespace qzv {

void Clean_Up()
{
    mainView().setPanel(QStringLiteral("Status"), QString());
    mainView().setPanel(QStringLiteral("Data"), QString());
    mainView().stopTimer2();
}

void Timer2_Timer() { Clean_Up(); }

} // namespace qzv
