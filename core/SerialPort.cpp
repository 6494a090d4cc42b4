#include "core/SerialPort.h"

#include "core/MainView.h"

namespace qzv {

void Load_Port_Setting()
{
    mainView().setPanel(QStringLiteral("Settings"), QStringLiteral("Settings: COM1 9600,n,8,1"));
}

} // namespace qzv
