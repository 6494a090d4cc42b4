#pragma once
// Documents (.rml): save the working database as a document, open one into it.

namespace qzv {

void Save_RML();
void Open_RML();
// The document-open sequence, shared by File > Open and the command line; they
// read the document at RMLPath.
void Open_Copy_Channels();
void Open_Copy_Raw();
void Open_Copy_Install();
void Open_Copy_TVSetup();
void Open_Copy_AuxLabels();

} // namespace qzv
