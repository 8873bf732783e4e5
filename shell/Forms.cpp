#include "shell/Forms.h"

#include "datafiles/CommonDefs.h"
#include "shell/CommonWindows.h"
#include "shell/DataMan.h"
#include "shell/Main.h"
#include "shell/PlaceholderForm.h"

#include <utility>

using namespace Qt::StringLiterals;

TMainForm* MainForm = nullptr;
TPlaceholderDialog* PlotOutForm = nullptr;
TPlaceholderDialog* TextOutForm = nullptr;
TSubWindow1Form* AniplotForm = nullptr;
TSubWindow1Form* IsoplotForm = nullptr;
TSubWindow1Form* AniComFileForm = nullptr;
TSubWindow1Form* TransComFileForm = nullptr;
TSubWindow1Form* MergeComFileForm = nullptr;
TSubWindow1Form* PolarisForm = nullptr;
TSubWindow1Form* RadialForm = nullptr;
TSubWindow1Form* ListForm = nullptr;
TSubWindow1Form* ModifyForm = nullptr;
TSubWindow1Form* ListmodeForm = nullptr;
TSubWindow1Form* ImportForm = nullptr;
TSubWindow1Form* ExportForm = nullptr;
TSubWindow1Form* CalibrationForm = nullptr;
TSubWindow1Form* TestForm = nullptr;
TSubWindow1Form* IsoplotDataGroupForm = nullptr;
TSubWindow1Form* AniDataGroupForm = nullptr;
TSubWindow1Form* TransDataGroupForm = nullptr;
TDataManForm* DataManForm = nullptr;
TPlaceholderSearchDataForm* SearchDataForm = nullptr;
TPlaceholderDialog* SaveRunExtForm = nullptr;
TPlaceholderDialog* LoadSaveFileForm = nullptr;
TPlaceholderDialog* LoadExtDataForm = nullptr;

namespace {

QList<QWidget*> Created;
TDataManagerService* DataManagerStandIn = nullptr;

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

// A window variable with its object name and the role its placeholder names.
template <typename Form>
struct TFormRow {
    Form** Variable;
    const char* Name;
    TLanguageText Role;
};
using TDialogRow = TFormRow<TPlaceholderDialog>;
using TToolRow = TFormRow<TSubWindow1Form>;

// clang-format off
// The output dialogs follow the message windows.
const TDialogRow OutputDialogRows[] = {
    {&PlotOutForm, "PlotOutForm", {u"Chart output"_s, u"Grafikausgabe"_s, u"Salida de gráficas"_s}},
    {&TextOutForm, "TextOutForm", {u"Text output"_s, u"Textausgabe"_s, u"Salida de texto"_s}},
};

// Then the tool windows, in the order of their window numbers AniplotWindow ..
// TransDataGroupWindow.
const TToolRow ToolRows[] = {
    {&AniplotForm, "AniplotForm",
     {u"Plot and Mask"_s, u"Grafik und Maske"_s, u"Trazar y máscara"_s}},
    {&IsoplotForm, "IsoplotForm",
     {u"Plot and Merge"_s, u"Grafik und Verbinden"_s, u"Trazar y unir"_s}},
    {&AniComFileForm, "AniComFileForm",
     {u"Data reduction"_s, u"Datenreduktion"_s, u"Reducir datos"_s}},
    {&TransComFileForm, "TransComFileForm",
     {u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s}},
    {&MergeComFileForm, "MergeComFileForm", {u"Merge"_s, u"Verbinden"_s, u"Unión"_s}},
    {&PolarisForm, "PolarisForm",
     {u"Polarization analysis"_s, u"Polarisationsanalyse"_s, u"~Polarization analysis"_s}},
    {&RadialForm, "RadialForm",
     {u"Radial averaging"_s, u"Radiale Mittlung"_s, u"Promedio radial"_s}},
    {&ListForm, "ListForm", {u"List"_s, u"Listen"_s, u"Lista"_s}},
    {&ModifyForm, "ModifyForm", {u"Modify"_s, u"Ändern"_s, u"Modificar"_s}},
    {&ListmodeForm, "ListmodeForm",
     {u"Listmode Load"_s, u"Listmode laden"_s, u"~Listmode load"_s}},
    {&ImportForm, "ImportForm", {u"Import"_s, u"Import"_s, u"Importar"_s}},
    {&ExportForm, "ExportForm", {u"Export"_s, u"Export"_s, u"Exportar"_s}},
    {&CalibrationForm, "CalibrationForm", {u"Calibration"_s, u"Eichung"_s, u"Calibración"_s}},
    {&TestForm, "TestForm", {u"Test"_s, u"Test"_s, u"~Test"_s}},
    {&IsoplotDataGroupForm, "IsoplotDataGroupForm",
     {u"Select many samples for \"Isotropic Plot and Merge\""_s,
      u"Viele Proben auswählen für \"Isotrope Grafik und Verbinden\""_s,
      u"Seleccionar varias muestras para \"Isotrópicos trazar y unir\""_s}},
    {&AniDataGroupForm, "AniDataGroupForm",
     {u"Select many samples for \"Data reduction\""_s,
      u"Viele Proben auswählen für \"Datenreduktion\""_s,
      u"Seleccionar varias muestras para \"Reducir datos\""_s}},
    {&TransDataGroupForm, "TransDataGroupForm",
     {u"Select many samples for \"Transmission\""_s,
      u"Viele Proben auswählen für \"Transmission\""_s,
      u"Seleccionar varias muestras para \"Transmisión\""_s}},
};

// After the data manager the search window, then the remaining dialogs.
const TLanguageText SearchRole = {u"Search"_s, u"Suchen"_s, u"Buscar"_s};
const TDialogRow LastDialogRows[] = {
    {&SaveRunExtForm, "SaveRunExtForm",
     {u"Save data file"_s, u"Datenfile speichern"_s, u"Guardar archivo de datos"_s}},
    {&LoadSaveFileForm, "LoadSaveFileForm",
     {u"Load or save file"_s, u"File laden oder speichern"_s, u"Cargar o guardar archivo"_s}},
    {&LoadExtDataForm, "LoadExtDataForm",
     {u"Select files"_s, u"Files auswählen"_s, u"Seleccionar archivos"_s}},
};
// clang-format on

static_assert(std::size(ToolRows) == static_cast<std::size_t>(DataManWindow));

void Register(QWidget* form, const std::function<void(QWidget*)>& formCreated) {
    Created.append(form);
    if (formCreated)
        formCreated(form);
}

template <typename Row, std::size_t Count, typename Create>
void CreateRows(const Row (&rows)[Count], const std::function<void(QWidget*)>& formCreated,
                Create create) {
    for (const Row& row : rows) {
        *row.Variable = create(row);
        Register(*row.Variable, formCreated);
    }
}

template <typename Row, std::size_t Count>
void DestroyInReverse(const Row (&rows)[Count]) {
    for (auto it = rows + Count; it != rows;) {
        --it;
        delete *it->Variable;
        *it->Variable = nullptr;
    }
}

} // namespace

void CreateForms(const std::function<void(QWidget*)>& formCreated) {
    Created.clear();
    MainForm = new TMainForm();
    Register(MainForm, formCreated);
    CreateRows(MessageRows, formCreated, [](const TMessageRow& row) {
        auto* form = new TMessageForm(QString::fromLatin1(row.Name));
        form->UpdateLanguage(GlobalSettings.Language);
        return form;
    });
    // Windows created from here on may already report through the message windows.
    InstallMessageSinks();
    const auto createDialog = [](const TDialogRow& row) {
        return new TPlaceholderDialog(QString::fromLatin1(row.Name), row.Role);
    };
    CreateRows(OutputDialogRows, formCreated, createDialog);
    CreateRows(ToolRows, formCreated, [](const TToolRow& row) -> TSubWindow1Form* {
        return new TPlaceholderForm(QString::fromLatin1(row.Name), row.Role);
    });
    DataManForm = new TDataManForm();
    Register(DataManForm, formCreated);
    SearchDataForm = new TPlaceholderSearchDataForm(u"SearchDataForm"_s, SearchRole);
    Register(SearchDataForm, formCreated);
    CreateRows(LastDialogRows, formCreated, createDialog);
}

const QList<QWidget*>& CreatedForms() {
    return Created;
}

void DestroyForms() {
    UninstallMessageSinks();
    // Later windows may refer to earlier ones (never the other way round), so they go first.
    DestroyInReverse(LastDialogRows);
    delete SearchDataForm;
    SearchDataForm = nullptr;
    delete DataManForm;
    DataManForm = nullptr;
    DestroyInReverse(ToolRows);
    DestroyInReverse(OutputDialogRows);
    DestroyInReverse(MessageRows);
    delete MainForm;
    MainForm = nullptr;
    Created.clear();
}

TSubWindow1Form* ToolWindowOf(TSubWindow window) {
    if (static_cast<std::size_t>(window) >= std::size(ToolRows))
        return nullptr;
    return *ToolRows[window].Variable;
}

TDataManagerService* DataManager() {
    if (DataManagerStandIn != nullptr)
        return DataManagerStandIn;
    return DataManForm;
}

TDataManagerService* SetDataManagerStandIn(TDataManagerService* standIn) {
    return std::exchange(DataManagerStandIn, standIn);
}

TDataSearchService* DataSearch() {
    return SearchDataForm;
}
