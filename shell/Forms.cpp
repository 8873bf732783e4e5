#include "shell/Forms.h"

#include "shell/Main.h"
#include "shell/PlaceholderForm.h"

TMainForm* MainForm = nullptr;
TPlaceholderForm* MessageForm = nullptr;
TPlaceholderForm* MessageDetailsForm = nullptr;
TPlaceholderForm* MessageProgressForm = nullptr;
TPlaceholderForm* PlotOutForm = nullptr;
TPlaceholderForm* TextOutForm = nullptr;
TPlaceholderForm* AniplotForm = nullptr;
TPlaceholderForm* IsoplotForm = nullptr;
TPlaceholderForm* AniComFileForm = nullptr;
TPlaceholderForm* TransComFileForm = nullptr;
TPlaceholderForm* MergeComFileForm = nullptr;
TPlaceholderForm* PolarisForm = nullptr;
TPlaceholderForm* RadialForm = nullptr;
TPlaceholderForm* ListForm = nullptr;
TPlaceholderForm* ModifyForm = nullptr;
TPlaceholderForm* ListmodeForm = nullptr;
TPlaceholderForm* ImportForm = nullptr;
TPlaceholderForm* ExportForm = nullptr;
TPlaceholderForm* CalibrationForm = nullptr;
TPlaceholderForm* TestForm = nullptr;
TPlaceholderForm* IsoplotDataGroupForm = nullptr;
TPlaceholderForm* AniDataGroupForm = nullptr;
TPlaceholderForm* TransDataGroupForm = nullptr;
TPlaceholderForm* DataManForm = nullptr;
TPlaceholderForm* SearchDataForm = nullptr;
TPlaceholderForm* SaveRunExtForm = nullptr;
TPlaceholderForm* LoadSaveFileForm = nullptr;
TPlaceholderForm* LoadExtDataForm = nullptr;

namespace {

QList<QWidget*> Created;

struct TPlaceholderRow {
    TPlaceholderForm** Variable;
    const char* Name;
    const char* Role;
};

// Windows after MainForm, in creation order.
const TPlaceholderRow PlaceholderRows[] = {
    {&MessageForm, "MessageForm", "Message"},
    {&MessageDetailsForm, "MessageDetailsForm", "Message"},
    {&MessageProgressForm, "MessageProgressForm", "Progress"},
    {&PlotOutForm, "PlotOutForm", "Chart output"},
    {&TextOutForm, "TextOutForm", "Text output"},
    {&AniplotForm, "AniplotForm", "2-D viewer"},
    {&IsoplotForm, "IsoplotForm", "1-D viewer"},
    {&AniComFileForm, "AniComFileForm", "Data reduction"},
    {&TransComFileForm, "TransComFileForm", "Transmission"},
    {&MergeComFileForm, "MergeComFileForm", "Merge isotropic data files"},
    {&PolarisForm, "PolarisForm", "Polarisation analysis"},
    {&RadialForm, "RadialForm", "Radial averaging"},
    {&ListForm, "ListForm", "List"},
    {&ModifyForm, "ModifyForm", "Modify"},
    {&ListmodeForm, "ListmodeForm", "Listmode"},
    {&ImportForm, "ImportForm", "Import"},
    {&ExportForm, "ExportForm", "Export"},
    {&CalibrationForm, "CalibrationForm", "Calibration"},
    {&TestForm, "TestForm", "Test"},
    {&IsoplotDataGroupForm, "IsoplotDataGroupForm", "Data groups (1-D viewer)"},
    {&AniDataGroupForm, "AniDataGroupForm", "Data groups (data reduction)"},
    {&TransDataGroupForm, "TransDataGroupForm", "Data groups (transmission)"},
    {&DataManForm, "DataManForm", "Data manager"},
    {&SearchDataForm, "SearchDataForm", "Search"},
    {&SaveRunExtForm, "SaveRunExtForm", "Save data file"},
    {&LoadSaveFileForm, "LoadSaveFileForm", "Load or save file"},
    {&LoadExtDataForm, "LoadExtDataForm", "Select files"},
};

void Register(QWidget* form, const std::function<void(QWidget*)>& formCreated) {
    Created.append(form);
    if (formCreated)
        formCreated(form);
}

} // namespace

void CreateForms(const std::function<void(QWidget*)>& formCreated) {
    Created.clear();
    MainForm = new TMainForm();
    Register(MainForm, formCreated);
    for (const TPlaceholderRow& row : PlaceholderRows) {
        *row.Variable = new TPlaceholderForm(QString::fromLatin1(row.Name),
                                             QStringLiteral(" Tolvane - ") +
                                                 QString::fromLatin1(row.Role));
        Register(*row.Variable, formCreated);
    }
}

const QList<QWidget*>& CreatedForms() { return Created; }

void DestroyForms() {
    // Later windows may refer to earlier ones (never the other way round), so they go first.
    for (auto it = PlaceholderRows + std::size(PlaceholderRows); it != PlaceholderRows;) {
        --it;
        delete *it->Variable;
        *it->Variable = nullptr;
    }
    delete MainForm;
    MainForm = nullptr;
    Created.clear();
}
