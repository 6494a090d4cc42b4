#pragma once
// Module Initial: the model of the current installer values and its
// installer-menu template, from the reference database.

namespace qzv {

// Sets ModelDesc and IMTemplate for ChassisID and HVMNVRAMVer; an unlisted
// model gets the generic template, a warning and default marking suspended.
void Lookup_Model();
// Applies the template named by IMTemplate to the working Install rows.
// Throws DbError when the template is missing or has more rows than Install
// (the rows that pair are applied).
void Load_IM_Template();
// The NVRAM version to assume for a chassis. An unlisted chassis 47 or 48 is
// treated as chassis 42: `chassis` is set to 42. Throws DbError.
int Get_NVRAM_Version(int& chassis);

} // namespace qzv
