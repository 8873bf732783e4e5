#include "shell/Start.h"

#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "output/TextOutput.h"
#include "shell/Forms.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyColors.h"
#include "toolbox/MyInterface.h"
#include "ui_Start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QThread>

using namespace Qt::StringLiterals;

TStartForm* StartForm = nullptr;

const TStartTexts StartTexts = {
    .InitializationFileOK = {u"Initialization file \"%s\" used."_s,
                             u"Initialisierungsfile \"%s\" verwendet."_s,
                             u"~Initialization file \"%s\" used."_s},
    .InitializationFileError = {u"Error in \"%s\": %s"_s, u"Fehler in \"%s\": %s"_s,
                                u"Error in \"%s\": %s"_s},
    .NoInitializationFile = {u"No initialization file used."_s,
                             u"Kein Initialisierungsfile verwendet."_s,
                             u"~No initialization file used."_s},
    .ProductLabel2 = {u"Data Reduction Program"_s, u"Datenreduktions-Programm"_s,
                      u"Programa de reducción de datos"_s},
};

namespace {

std::unique_ptr<TStartForm> OwnedStartForm;
TOutputRequests* OutputRequestsBeforeStartUp = nullptr;
bool QuitOnLastWindowClosedBeforeStartUp = true;
std::unique_ptr<QObject> ScreenKeeper;

TResultCode InitializationResult = ResultOK;

// clang-format off
const TCaption Captions[] = {
    {"ProductLabel2", StartTexts.ProductLabel2},
    {"VersionLabel", WindowTexts.Version},
};
// clang-format on

void SetPixelFont(QWidget* widget, int pixelSize, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

// The line of the pattern with the path in place of its first "%s" and the other texts after
// it. A path too long for the label loses the middle of its folder, so that the start of the
// path, the file's own name and the rest of the line stay visible.
QString FittedPathLine(const QLabel* label, const QString& pattern, const QString& path,
                       const QStringList& others = {}) {
    const QFontMetrics metrics(label->font());
    const int available = label->contentsRect().width();
    const auto line = [&](const QString& shownPath) {
        return FormatText(pattern, QStringList{shownPath} + others);
    };
    if (metrics.horizontalAdvance(line(path)) <= available)
        return line(path);
    const qsizetype cut = path.lastIndexOf(u'/');
    const QString folder = cut > 0 ? path.left(cut) : QString();
    const QString name = cut > 0 ? path.mid(cut) : path;
    // Kerning may make the whole a little wider than its parts: shrink until it fits.
    for (int width = available - metrics.horizontalAdvance(line(name)); width > 0; width -= 4) {
        const QString fitted = line(metrics.elidedText(folder, Qt::ElideMiddle, width) + name);
        if (metrics.horizontalAdvance(fitted) <= available)
            return fitted;
    }
    // Not even the file's name fits: its middle goes too.
    return line(metrics.elidedText(path, Qt::ElideMiddle,
                                   std::max(available - metrics.horizontalAdvance(line({})), 0)));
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
    ApplyCaptions(this, Captions, language);
    InitializationFileOKText = LanguageTextOf(StartTexts.InitializationFileOK, language);
    InitializationFileErrorText = LanguageTextOf(StartTexts.InitializationFileError, language);
    NoInitializationFileText = LanguageTextOf(StartTexts.NoInitializationFile, language);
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

    QLabel* line = ui->InitializationFileLabel;
    if (parameterGiven && InitializationResult == ResultOK) {
        line->setText(FittedPathLine(line, InitializationFileOKText, InitializationFileName));
    } else if (parameterGiven) {
        line->setText(
            FittedPathLine(line, InitializationFileErrorText, InitializationFileName, {badItems}));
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
    ScreenKeeper = KeepWindowsOnTheirScreens();

    OwnedStartForm = std::make_unique<TStartForm>(options);
    StartForm = OwnedStartForm.get();
    StartForm->show();
    StartForm->close();

    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // Only the main window's close ends the program, after its question. Left to Qt, the
    // closing of whichever window it takes for the last one (an output or a file dialog, while
    // the main window and the tool windows do not count) would close every window and end the
    // program unasked.
    QuitOnLastWindowClosedBeforeStartUp = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms(options.FormCreated);
    // The frames' Print, Save and Clipboard buttons reach the output dialogs from now on.
    OutputRequestsBeforeStartUp = SetOutputRequests(
        FormFactory() != nullptr ? FormFactory()->OutputDialogRequests() : nullptr);
}

void ShutDown() {
    SetOutputRequests(OutputRequestsBeforeStartUp);
    OutputRequestsBeforeStartUp = nullptr;
    DestroyForms();
    QApplication::setQuitOnLastWindowClosed(QuitOnLastWindowClosedBeforeStartUp);
    OwnedStartForm.reset();
    StartForm = nullptr;
    ScreenKeeper.reset();
}
