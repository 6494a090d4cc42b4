#pragma once
// Module Reset: empties or resets the tables of the data files.

namespace qzv {

void Reset_All();
void Reset_Channel_Map();
void Reset_Install();
void Reset_TV_Setup();
void Reset_Aux_Labels();
// These three pass failures (a missing file or table) on as DbError.
void Clear_Template();
void Clear_Report();
void Clear_RXQ_Table();

} // namespace qzv
