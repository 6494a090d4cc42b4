#include "core/CardLink.h"

#include "core/MainView.h"
#include "core/ProgramState.h"

namespace qzv {

void Comm_Send(int, int, int)
{
    // The serial link is not built yet: every request fails.
    Program.CommError = true;
}

void Clean_Up()
{
    mainView().setPanel(QStringLiteral("Status"), QString());
    mainView().setPanel(QStringLiteral("Data"), QString());
    mainView().stopTimer2();
}

void Timer2_Timer() { Clean_Up(); }

} // namespace qzv
