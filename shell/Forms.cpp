/*
 * Creates, names, registers and destroys the application's windows, and keeps the global pointers
 * through which the other units reach them. CreateForms makes the main and message windows itself
 * and gets the rest from the installed factory, so SetFormFactory has to come first. Each window
 * passes through Own, which sets its global and enters it in the registry that DestroyForms later
 * empties from the back. The lookup functions at the end read those globals, so their answers
 * depend on whether the windows currently exist.
 */
#include "shell/Forms.h"

#include "datafiles/CommonDefs.h"
#include "shell/Main.h"
#include "shell/WindowTexts.h"
#include "toolbox/forMessage.h"

#include <array>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// These pointers own nothing. Each is null until Own sets it and becomes null again in
// DestroyForms.
TMainForm* MainForm = nullptr;
QWidget* PlotOutForm = nullptr;
QWidget* TextOutForm = nullptr;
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
QWidget* DataManForm = nullptr;
QWidget* SearchDataForm = nullptr;
QWidget* SaveRunExtForm = nullptr;
QWidget* LoadSaveFileForm = nullptr;
QWidget* LoadExtDataForm = nullptr;

namespace {

// The tool-window variables by window number.
const std::array<TSubWindow1Form**, ToolWindowCount> ToolWindowVariables = {
    &AniplotForm,        &IsoplotForm,  &AniComFileForm,       &TransComFileForm,
    &MergeComFileForm,   &PolarisForm,  &RadialForm,           &ListForm,
    &ModifyForm,         &ListmodeForm, &ImportForm,           &ExportForm,
    &CalibrationForm,    &TestForm,     &IsoplotDataGroupForm, &AniDataGroupForm,
    &TransDataGroupForm,
};

// Row n names the variable in row n of ToolWindowVariables, so both tables must change together:
// row 5 is PolarisForm in each.
const std::array<QString, ToolWindowCount> ToolWindowNames = {
    u"AniplotForm"_s,        u"IsoplotForm"_s,  u"AniComFileForm"_s,       u"TransComFileForm"_s,
    u"MergeComFileForm"_s,   u"PolarisForm"_s,  u"RadialForm"_s,           u"ListForm"_s,
    u"ModifyForm"_s,         u"ListmodeForm"_s, u"ImportForm"_s,           u"ExportForm"_s,
    u"CalibrationForm"_s,    u"TestForm"_s,     u"IsoplotDataGroupForm"_s, u"AniDataGroupForm"_s,
    u"TransDataGroupForm"_s,
};

// Indexed by TDialog, as is DialogSlots, so both must follow the order of that enumeration.
// DataManForm has no row because CreateForms makes it through a factory call of its own.
const std::array<QWidget**, DialogCount> DialogVariables = {
    &PlotOutForm,    &TextOutForm,      &SearchDataForm,
    &SaveRunExtForm, &LoadSaveFileForm, &LoadExtDataForm,
};

// clang-format off
const std::array<TFormSlot, DialogCount> DialogSlots = {{
    {u"PlotOutForm"_s, {u"Chart output"_s, u"Grafikausgabe"_s, u"Salida de gráficas"_s}},
    {u"TextOutForm"_s, {u"Text output"_s, u"Textausgabe"_s, u"Salida de texto"_s}},
    {u"SearchDataForm"_s, {u"Search"_s, u"Suchen"_s, u"Buscar"_s}},
    {u"SaveRunExtForm"_s,
     {u"Save data file"_s, u"Datenfile speichern"_s, u"Guardar archivo de datos"_s}},
    {u"LoadSaveFileForm"_s,
     {u"Load or save file"_s, u"File laden oder speichern"_s, u"Cargar o guardar archivo"_s}},
    {u"LoadExtDataForm"_s,
     {u"Select files"_s, u"Files auswählen"_s, u"Seleccionar archivos"_s}},
}};
// clang-format on

TFormFactory* InstalledFactory = nullptr;

// The registry: every window in creation order, with the variable that points at it.
struct TOwnedForm {
    // Sole owner of the window; the global and the entry in Created are plain pointers to it.
    std::unique_ptr<QWidget> Form;
    // Sets the window's global to null. A function is stored because the globals have different
    // pointer types, which one registry entry could not hold otherwise.
    std::function<void()> Forget;
};
std::vector<TOwnedForm> OwnedForms;
QList<QWidget*> Created;

// Takes over a new window. The variable is captured by reference and written again in
// DestroyForms, so it must outlive the registry, as the globals do. A null form is not registered
// and leaves its variable unchanged.
template <typename Form>
void Own(std::unique_ptr<Form> form, Form*& variable, const QString& name,
         const std::function<void(QWidget*)>& formCreated) {
    Q_ASSERT_X(form != nullptr, "CreateForms", "the form factory made no window");
    if (form == nullptr)
        return;
    form->setObjectName(name);
    variable = form.get();
    Created.append(form.get());
    // From here on form is empty, so the callback below is given the variable instead. It runs
    // last and finds the window named, registered and reachable through its global.
    OwnedForms.push_back({std::move(form), [&variable] { variable = nullptr; }});
    if (formCreated)
        formCreated(variable);
}

} // namespace

// The window number must be below ToolWindowCount; ToolWindowOf, in contrast, answers null beyond
// that range.
const TFormSlot& ToolWindowSlot(TSubWindow window) {
    // Built on the first call rather than at program start, because WindowName belongs to another
    // unit whose static data might not be initialized by then.
    static const std::array<TFormSlot, ToolWindowCount> toolSlots = [] {
        std::array<TFormSlot, ToolWindowCount> table;
        for (int number = 0; number < ToolWindowCount; ++number)
            table[static_cast<std::size_t>(number)] = {
                ToolWindowNames[static_cast<std::size_t>(number)],
                WindowName(static_cast<TSubWindow>(number))};
        return table;
    }();
    Q_ASSERT(static_cast<int>(window) < ToolWindowCount);
    return toolSlots[static_cast<std::size_t>(window)];
}

const TFormSlot& DialogSlot(TDialog dialog) {
    return DialogSlots[static_cast<std::size_t>(dialog)];
}

// Returns the previous factory so that a caller can put it back. The factory is not owned here and
// must stay alive while it is installed.
TFormFactory* SetFormFactory(TFormFactory* factory) {
    return std::exchange(InstalledFactory, factory);
}

TFormFactory* FormFactory() {
    return InstalledFactory;
}

// May run again only after DestroyForms, since the registry must be empty. The order of creation
// matters: destruction runs in reverse, so a window may refer only to windows made before it.
void CreateForms(const std::function<void(QWidget*)>& formCreated) {
    Q_ASSERT(OwnedForms.empty());
    Q_ASSERT_X(InstalledFactory != nullptr, "CreateForms", "no form factory is installed");
    if (InstalledFactory == nullptr)
        return;
    TFormFactory& factory = *InstalledFactory;
    Own(std::make_unique<TMainForm>(), MainForm, u"MainForm"_s, formCreated);
    // The message windows follow MainForm.
    const std::pair<TMessageForm**, QString> messageForms[] = {
        {&MessageForm, u"MessageForm"_s},
        {&MessageDetailsForm, u"MessageDetailsForm"_s},
        {&MessageProgressForm, u"MessageProgressForm"_s},
    };
    for (const auto& [variable, name] : messageForms) {
        auto form = std::make_unique<TMessageForm>(name);
        // Done before Own, so that formCreated already sees the texts in the current language.
        form->UpdateLanguage(GlobalSettings.Language);
        Own(std::move(form), *variable, name, formCreated);
    }
    // Windows created from here on may already report through the message windows.
    InstallMessageSinks();
    const auto createDialog = [&](TDialog dialog) {
        Own(factory.CreateDialog(dialog), *DialogVariables[dialog], DialogSlot(dialog).Name,
            formCreated);
    };
    createDialog(PlotOutDialog);
    createDialog(TextOutDialog);
    for (int number = 0; number < ToolWindowCount; ++number) {
        const auto window = static_cast<TSubWindow>(number);
        Own(factory.CreateToolWindow(window), *ToolWindowVariables[window],
            ToolWindowSlot(window).Name, formCreated);
    }
    Own(factory.CreateDataManager(), DataManForm, u"DataManForm"_s, formCreated);
    for (const TDialog dialog :
         {SearchDataDialog, SaveRunExtDialog, LoadSaveFileDialog, LoadExtDataDialog})
        createDialog(dialog);
}

// The list is in creation order and does not own its windows. The reference stays valid, but
// DestroyForms empties the list behind it.
const QList<QWidget*>& CreatedForms() {
    return Created;
}

void DestroyForms() {
    UninstallMessageSinks();
    // Later windows may refer to earlier ones (never the other way round), so they go first.
    while (!OwnedForms.empty()) {
        // The entry leaves the registry before its window is deleted, and the global is cleared
        // only afterwards, so the window's destructor still finds its own global set.
        TOwnedForm owned = std::move(OwnedForms.back());
        OwnedForms.pop_back();
        owned.Form.reset();
        owned.Forget();
    }
    Created.clear();
    // No window is open any more.
    WindowOpen = {};
}

// Null for a number past the last tool window, and also while the window does not exist.
TSubWindow1Form* ToolWindowOf(TSubWindow window) {
    if (static_cast<int>(window) >= ToolWindowCount)
        return nullptr;
    return *ToolWindowVariables[window];
}

TMainWindowService* MainWindow() {
    return MainForm;
}

// DataManForm is declared as a plain QWidget, so the service interface has to be obtained from it
// through ServiceOf.
TDataManagerService* DataManager() {
    return ServiceOf<TDataManagerService>(DataManForm);
}

TDataSearchService* DataSearch() {
    return ServiceOf<TDataSearchService>(SearchDataForm);
}
