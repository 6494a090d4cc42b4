#pragma once
// Module Reset: empties or resets the tables of the data files.

#include <QList>
#include <QString>
#include <QVariantList>

namespace qzv {

// File > New, and the start: an empty document. Its resets end silently on a
// failing file. In a program folder that has moved it changes nothing, says
// so and returns false, and the caller goes no further.
bool Reset_All();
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

// An operation that replaces the document's installer values (a Read, a list
// copy, a template load) and fails part-way tells by these what it left.
// installItems: the working Install rows with what a reset or a template
// writes; throws DbError. installItemsAre: they are still `items` (false also
// when they cannot be read: unknown, so changed).
QList<QVariantList> installItems();
bool installItemsAre(const QList<QVariantList>& items);
// InstallPresent as the working rows say; as it was when they cannot be read.
void recountInstallPresent();
// The sentence for values that were emptied: the document now holds the
// model of ModelDesc without installer values, or with some of them missing.
enum class Emptied { All, Some };
QString emptiedValuesNote(Emptied emptied);

} // namespace qzv
