/*
 * Builds bare windows with a centred label that names their role, and gives inert answers to the
 * service calls a tool window can receive. A tool window adds a row of two buttons beneath the
 * label and refreshes its texts when UpdateLanguage is called. A dialog has no such call, so it
 * renews its texts on each show event instead. Both read the language from GlobalSettings at that
 * moment and keep only the role's set of texts.
 */
#include "PlaceholderForm.h"

#include "datafiles/CommonDefs.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The keys are the object names that the tool window's constructor gives its buttons; the two must
// stay in step.
const TCaption ToolWindowCaptions[] = {
    {"MainProgramBitBtn", WindowTexts.MainProgram},
    {"CloseBitBtn", WindowTexts.Close},
};

// The caption and the text in the window: the role in the user's language.
void ShowRole(QWidget* window, QLabel* label, const TLanguageText& role) {
    const QString& text = LanguageTextOf(role, GlobalSettings.Language);
    window->setWindowTitle(TitlePrefix + text);
    label->setText(text);
}

QLabel* AddRoleLabel(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(window);
    label->setObjectName(u"RoleLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // Scales the inherited font, so a 10 point label becomes 15 point.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    // The stretch of 1 gives the label the spare height; a button row added later with no stretch
    // keeps its natural height.
    layout->addWidget(label, 1);
    window->resize(360, 140);
    return label;
}

} // namespace

TPlaceholderForm::TPlaceholderForm(TSubWindow window, QWidget* parent)
    : TSubWindow1Form(window, parent), Role(ToolWindowSlot(window).Role) {
    setObjectName(ToolWindowSlot(window).Name);
    RoleLabel = AddRoleLabel(this);
    auto* buttons = new QHBoxLayout();
    auto* mainProgram = new QPushButton(this);
    mainProgram->setObjectName(u"MainProgramBitBtn"_s);
    auto* close = new QPushButton(this);
    close->setObjectName(u"CloseBitBtn"_s);
    buttons->addStretch(1);
    buttons->addWidget(mainProgram);
    buttons->addWidget(close);
    // AddRoleLabel has already installed a QVBoxLayout on this window, which is what makes the
    // cast valid; the button row therefore has to come after that call.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    ConnectMainProgramAndCloseButtons(mainProgram, close);
    // Runs last because it writes to the label and captions the buttons. The qualified call also
    // shows that a derived override does not take part during construction, so a recording
    // subclass notes nothing here.
    TPlaceholderForm::UpdateLanguage();
}

void TPlaceholderForm::UpdateLanguage() {
    ShowRole(this, RoleLabel, Role);
    ApplyCaptions(this, ToolWindowCaptions, GlobalSettings.Language);
}

void TPlaceholderForm::SetOutputDirectory(const QString& /*directory*/) {}

void TPlaceholderForm::SetDetector() {}

void TPlaceholderForm::SetDetectorSize() {}

// Answers no value rather than an empty list: the role itself does not exist, which differs from a
// role without files yet. LoadDataSet refuses to match.
std::optional<TDataFileNames>
TPlaceholderForm::DataSetFileNames(const TDataSetRole& /*role*/) const {
    return std::nullopt;
}

TResultCode TPlaceholderForm::LoadDataSet(const TDataFileNames& /*fileNames*/,
                                          const TDataSetRole& /*role*/) {
    return ResultNotOK;
}

std::int32_t TPlaceholderForm::AppendOneLineToSampleStringGrid() {
    return UndefinedInteger;
}

std::int32_t TPlaceholderForm::SampleTablePage() const {
    return 0;
}

void TPlaceholderForm::SetReductionKindButtonsEnabled(bool /*enabled*/) {}

void TPlaceholderForm::EnableDisableGroupBitBtns() {}

bool TPlaceholderForm::GroupsExist() const {
    return false;
}

bool TPlaceholderForm::FirstGroupRadioButtonSelected() const {
    return false;
}

bool TPlaceholderForm::LastGroupRadioButtonSelected() const {
    return false;
}

void TPlaceholderForm::ApplyPreviousRadioButtonGroup() {}

void TPlaceholderForm::ApplyNextRadioButtonGroup() {}

void TPlaceholderForm::SetToInputPage() {}

void TPlaceholderForm::SetToOutputPage() {}

void TPlaceholderForm::StartListing() {}

// ---------------------------------------------------------------------------------------------

TPlaceholderDialog::TPlaceholderDialog(const TFormSlot& slot, QWidget* parent)
    : QWidget(parent), Role(slot.Role) {
    setObjectName(slot.Name);
    RoleLabel = AddRoleLabel(this);
    ShowRole(this, RoleLabel, Role);
}

// On a hidden dialog show() leads to showEvent, which renews the texts. One that is already
// visible is only brought to the front and keeps its present texts.
void TPlaceholderDialog::ShowPlaceholder() {
    show();
    raise();
    activateWindow();
}

// The texts are set before the base class handles the event, so a language changed while the
// dialog was hidden is in place when it appears.
void TPlaceholderDialog::showEvent(QShowEvent* event) {
    ShowRole(this, RoleLabel, Role);
    QWidget::showEvent(event);
}
