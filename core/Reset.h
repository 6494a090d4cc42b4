#pragma once
// Module Reset: empties or resets the tables of the data files.

namespace qzv {

void Reset_All();
void Reset_Channel_Map();
// Ends silently on a failure; resetInstallItems is the same reset without the silence.
void Reset_Install();
void Reset_TV_Setup();
void Reset_Aux_Labels();
// These pass failures (a missing file or table) on as DbError;
// Clear_RXQ_Table, with the appliance list's table, is appliance/RXQTable's.
// A working Install row without a counterpart in empty.mdb throws after the
// rows before it were reset.
void resetInstallItems();
void Clear_Template();
void Clear_Report();

} // namespace qzv
