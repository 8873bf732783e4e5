#include "shell/Start.h"

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "shell/CommonWindows.h"
#include "shell/Forms.h"
#include "toolbox/MyColors.h"
#include "ui_Start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

using namespace Qt::StringLiterals;

TStartForm* StartForm = nullptr;

namespace {

TResultCode InitializationResult = ResultOK;

// clang-format off
const TLanguageText ProductText = {
    u"Data Reduction Program"_s, u"Datenreduktions-Programm"_s,
    u"Programa de reducción de datos"_s};
const TLanguageText VersionText = {
    u"Version: 14-Aug-2014"_s, u"Version: 14-Aug-2014"_s, u"Versión: 14-Aug-2014"_s};
const TLanguageText InitializationFileOKTexts = {
    u"Initialization file \"%s\" used."_s, u"Initialisierungsfile \"%s\" verwendet."_s,
    u"~Initialization file \"%s\" used."_s};
const TLanguageText InitializationFileErrorTexts = {
    u"Error in \"%s\": %s"_s, u"Fehler in \"%s\": %s"_s, u"Error in \"%s\": %s"_s};
const TLanguageText NoInitializationFileTexts = {
    u"No initialization file used."_s, u"Kein Initialisierungsfile verwendet."_s,
    u"~No initialization file used."_s};
// clang-format on

void SetPixelFont(QWidget* widget, int pixelSize, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

} // namespace

TStartForm::TStartForm(const TStartUpOptions& options, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TStartForm>()), Options(options) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("StartForm"));
    SetPixelFont(this, 16);
    SetPixelFont(ui->ProductLabel1, 51, true, true);
    SetPixelFont(ui->ProductLabel2, 16);
    SetPixelFont(ui->VersionLabel, 16);
    SetPixelFont(ui->CopyrightLabel, 27);
    SetPixelFont(ui->InitializationFileLabel, 16);
    // The splash takes no input, but its texts must not look greyed out.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    setEnabled(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TStartForm::~TStartForm() = default;

void TStartForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    ui->ProductLabel2->setText(LanguageTextOf(ProductText, language));
    ui->VersionLabel->setText(LanguageTextOf(VersionText, language));
    InitializationFileOKText = LanguageTextOf(InitializationFileOKTexts, language);
    InitializationFileErrorText = LanguageTextOf(InitializationFileErrorTexts, language);
    NoInitializationFileText = LanguageTextOf(NoInitializationFileTexts, language);
}

void TStartForm::closeEvent(QCloseEvent* event) {
    StartFormOnClose();
    event->accept();
}

void TStartForm::StartFormOnClose() {
    FillLocationTable();
    FillDetectorTable();

    const bool parameterGiven = !Options.Arguments.isEmpty();
    QString badItems;
    if (parameterGiven) {
        // The name is shown upper-cased, but the file is opened by the path as given: upper-
        // casing a path breaks it on a case-sensitive file system.
        const QString path = Options.Arguments.first();
        InitializationFileName = path.toUpper();
        TInitializationFile initializationFile;
        InitializationResult = initializationFile.LoadFromFile(path, badItems);
    }

    UpdateLanguage();
    ui->CopyrightLabel->setText(NoticeOfOrigin);
    ui->InitializationFileLabel->clear();
    WaitRepainted(Options.FirstWaitMs);

    if (parameterGiven && InitializationResult == ResultOK) {
        ui->InitializationFileLabel->setText(
            FormatText(InitializationFileOKText, {InitializationFileName}));
    } else if (parameterGiven) {
        ui->InitializationFileLabel->setText(
            FormatText(InitializationFileErrorText, {InitializationFileName, badItems}));
        InitializationFileName.clear();
    } else {
        ui->InitializationFileLabel->setText(NoInitializationFileText);
        InitializationFileName.clear();
    }
    WaitRepainted(Options.SecondWaitMs);
}

// Keeps the splash painted while it waits; user input is not taken (the splash is disabled and
// no other window exists yet).
void TStartForm::WaitRepainted(int milliseconds) {
    repaint();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

void StartUp(const TStartUpOptions& options) {
    InitializeNumberFormat();
    InitializeColorTables();
    UpdateCommonTexts();

    StartForm = new TStartForm(options);
    StartForm->show();
    StartForm->close();

    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    CreateForms(options.FormCreated);
}

void ShutDown() {
    DestroyForms();
    delete StartForm;
    StartForm = nullptr;
}
