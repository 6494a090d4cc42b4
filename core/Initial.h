#pragma once
// Module Initial: the model of the current installer values and its
// installer-menu template, from the reference database.

#include "core/Database.h"
#include "core/InstallTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qzv {

struct ProgramState;

// A template that cannot be applied: its description is a sentence for the
// user that names the data file, the template and why.
class TemplateError : public DbError {
public:
    TemplateError(const QString& templateName, const QString& problem);
    // The same for the data file that failed: its reason is the problem.
    TemplateError(const QString& templateName, const DbError& cause);

protected:
    TemplateError(const DbError& cause, const QString& sentence);
};

// A model, or the NVRAM version of a chassis, that cannot be looked up
// because the reference database cannot be read (busy, missing, damaged):
// no unknown model, which is a lookup that finds no row. A TemplateError, as
// the model's template cannot be known either; `subject` begins its sentence
// ("The model 42-12").
class ModelLookupError : public TemplateError {
public:
    ModelLookupError(const QString& subject, const DbError& cause);
};

// Sets ModelDesc and IMTemplate for ChassisID and HVMNVRAMVer; an unlisted
// model gets the generic template, a warning and default marking suspended.
// Throws ModelLookupError, changing nothing, when the reference database
// cannot be read.
void Lookup_Model();
// Applies the template named by IMTemplate to the working Install rows.
// Throws TemplateError when the template cannot be applied (nothing is): not
// one row per item, or more rows than Install. Defaults that no item can hold
// are skipped, named in one box.
void Load_IM_Template();
// Makes chassis and version the model of the document's installer values:
// ChassisID and HVMNVRAMVer, then Lookup_Model. Then, when `check` says so,
// the model's template is checked before the caller changes anything else:
// a template that cannot be applied, or a model that cannot be looked up,
// puts every model variable back as it was and throws TemplateError, so that
// nothing of the document has changed.
enum class TemplateCheck { Required, Skipped };
void takeModel(int chassis, int version, TemplateCheck check = TemplateCheck::Required);
// The model variables that takeModel sets, as they were in `before`.
void putModelBack(const ProgramState& before);

// The template that Lookup_Model would give the model of chassis and version:
// none for chassis 0, the generic "Default" for an unlisted model. Changes no
// Program variable and shows nothing; throws ModelLookupError as Lookup_Model.
QString modelTemplate(int chassis, int version);
// Throws TemplateError when that template cannot be applied, as takeModel
// would; changes no Program variable and shows nothing.
void checkModelTemplate(int chassis, int version);

// The NVRAM version to assume for a chassis. An unlisted chassis 47 or 48 is
// treated as chassis 42: `chassis` is set to 42. Throws ModelLookupError when
// the reference database cannot be read.
int Get_NVRAM_Version(int& chassis);

// The rows of template `name` in MenuNum order, as they may be applied; throws
// TemplateError when they cannot be (also when they cannot be read). A
// default that is not an item value (isItemValue) comes back Null, and
// `skipped` names it ("item 20 (999)").
QList<InstallRow> usableTemplateRows(const QString& name, QStringList& skipped);
// One box naming the skipped defaults of template `name`; none without any.
void reportSkippedDefaults(const QString& name, const QStringList& skipped);

} // namespace qzv
