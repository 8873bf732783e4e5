#include "shell/Forms.h"

#include "datafiles/CommonDefs.h"
#include "shell/Main.h"
#include "shell/PlaceholderForm.h"

TMainForm* MainForm = nullptr;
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

struct TMessageRow {
    TMessageForm** Variable;
    const char* Name;
};

// The message windows follow MainForm.
const TMessageRow MessageRows[] = {
    {&MessageForm, "MessageForm"},
    {&MessageDetailsForm, "MessageDetailsForm"},
    {&MessageProgressForm, "MessageProgressForm"},
};

struct TPlaceholderRow {
    TPlaceholderForm** Variable;
    const char* Name;
    const char* Role;
};

// Windows after the message windows, in creation order.
const TPlaceholderRow PlaceholderRows[] = {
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
    for (const TMessageRow& row : MessageRows) {
        *row.Variable = new TMessageForm(QString::fromLatin1(row.Name));
        (*row.Variable)->UpdateLanguage(GlobalSettings.Language);
        Register(*row.Variable, formCreated);
    }
    // Windows created from here on may already report through the message windows.
    InstallMessageSinks();
    for (const TPlaceholderRow& row : PlaceholderRows) {
        *row.Variable =
            new TPlaceholderForm(QString::fromLatin1(row.Name),
                                 QStringLiteral(" Tolvane - ") + QString::fromLatin1(row.Role));
        Register(*row.Variable, formCreated);
    }
}

const QList<QWidget*>& CreatedForms() {
    return Created;
}

namespace {

template <typename Row, std::size_t Count>
void DestroyInReverse(const Row (&rows)[Count]) {
    for (auto it = rows + Count; it != rows;) {
        --it;
        delete *it->Variable;
        *it->Variable = nullptr;
    }
}

} // namespace

void DestroyForms() {
    UninstallMessageSinks();
    // Later windows may refer to earlier ones (never the other way round), so they go first.
    DestroyInReverse(PlaceholderRows);
    DestroyInReverse(MessageRows);
    delete MainForm;
    MainForm = nullptr;
    Created.clear();
}
