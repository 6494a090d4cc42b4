// The main window's channel list and its transfer buttons.
#include "core/frmMain.h"

#include "core/ProgramState.h"

#include <QTreeWidget>

namespace qzv {

void frmMain::LVW_MAP()
{
    lvwChannelMap->clear();
    lvwChannelMap->setEnabled(false);
}

void frmMain::cmdGet_Channel_Map_Click() {}
void frmMain::cmdSend_Channel_Map_Click() {}
void frmMain::CmdLearn_Click() {}
void frmMain::cmdEdit_Map_Click() {}

void frmMain::lvwChannelMap_ItemClick(QTreeWidgetItem* item)
{
    Q_UNUSED(item);
}

void frmMain::lvwChannelMap_DblClick() {}

} // namespace qzv
