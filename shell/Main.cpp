/*
 * Runs the main window: its controls write the user's choices into GlobalSettings, and changes
 * that matter to open windows are passed on through service interfaces with ForEachToolWindow. The
 * constructor fills the controls from the settings, the first show offers only the detector
 * prompt, and confirming it runs MainFormOnShow again, which opens the remaining pages and applies
 * the directories. WindowOpen is the shared record of open windows; it decides whether directories
 * and detector may be changed and whether closing asks a question. Handlers bound to user signals
 * are called by hand after a control is set from code, because those signals do not fire then.
 */
#include "shell/Main.h"

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "datafiles/CommonTexts.h"
#include "datafiles/ValueFormat.h"
#include "output/ExecutionLog.h"
#include "output/TextOutput.h"
#include "shell/Forms.h"
#include "shell/Start.h"
#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "shell/WidgetHelpers.h"
#include "shell/WindowTexts.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "toolbox/forMessage.h"
#include "ui_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>

using namespace Qt::StringLiterals;

// Follows the debug check box. The constructor clears the box and calls its handler, so the flag
// is off at start whatever was set before.
bool DebugMode = false;

namespace {

// Design size of the client area.
constexpr int DesignWidth = 656;
// Both numbers are lower bounds, not the final size: FitWindowSize widens or heightens the window
// when the captions of the current language need more room.
constexpr int DesignHeight = 250;

} // namespace

// Each entry holds the English, German and Spanish text in that order. The designated initialisers
// must follow the member order of TMainTexts, or the table does not compile. Captions below refers
// to these entries, so this table has to stay above it in the file to be initialised first.
const TMainTexts MainTexts = {
    .WindowTitle = {u"Main program"_s, u"Hauptprogramm"_s, u"Programa Principal"_s},
    .OtherLocation = {u"Other"_s, u"Anderer"_s, u"Otro"_s},
    .CloseQuery = {u"Some windows are still open.\r\nExit program anyway?"_s,
                   u"Einige Fenster sind noch geöffnet.\r\nProgramm trotzdem beenden?"_s,
                   u"Algunas ventanas siguen abiertas.\r\n¿Salir del programa de todos modos?"_s},
    .DataTabSheet = {u"Data selection"_s, u"Datenauswahl"_s, u"Selección de datos"_s},
    .ProcessingTabSheet = {u"Processing"_s, u"Bearbeitung"_s, u"Procesado"_s},
    .PreferencesTabSheet = {u"Preferences"_s, u"Einstellungen"_s, u"Preferencias"_s},
    .InfoTabSheet = {u"Info"_s, u"Info"_s, u"Info"_s},
    .DetectorPromptGroupBox = {u"Prompt for detector selection"_s,
                               u"Aufforderung zur Wahl des Detektors"_s,
                               u"~Prompt for detector selection"_s},
    .DataDirectoryGroupBox = {u"Data directory"_s, u"Datenverzeichnis"_s, u"Carpeta de datos"_s},
    .DetectorGroupBox = {u"Detector"_s, u"Detektor"_s, u"Detector"_s},
    .AnisotropicGroupBox = {u"Anisotropic data"_s, u"Anisotrope Daten"_s, u"Datos anisotrópicos"_s},
    .IsotropicGroupBox = {u"Isotropic data"_s, u"Isotrope Daten"_s, u"Datos isotrópicos"_s},
    .GeneralGroupBox = {u"General settings"_s, u"Allgemeine Einstellungen"_s, u"Configuración"_s},
    .FlipperGroupBox = {u"Flipper identification \"on/off\""_s, u"Flippererkennung \"ein/aus\""_s,
                        u"Modo del \"flipper\" (on/off)"_s},
    .AccessoriesGroupBox = {u"Accessories"_s, u"Zubehör"_s, u"Accesorios"_s},
    .DetectorPromptBitBtn = {u"Use this detector"_s, u"Diesen Detektor verwenden"_s,
                             u"~Use this detector"_s},
    .ListmodeBitBtn = {u"Listmode Load"_s, u"Listmode laden"_s, u"~Listmode load"_s},
    .ListBitBtn = {u"List information"_s, u"Informationen listen"_s, u"~List information"_s},
    .ModifyBitBtn = {u"Modify information"_s, u"Informationen ändern"_s, u"~Modify information"_s},
    .CalibrationBitBtn = {u" OKR-R9 calibration"_s, u"OKR-R9 Kalibrierung"_s,
                          u"OKR-R9 calibración"_s},
    .ExitBitBtn = {u"Exit"_s, u"Beenden"_s, u"Salida"_s},
    .ReadFastCheckBox = {u"Read data files fast on \"List\" and \"Search\""_s,
                         u"Datenfiles schnell lesen bei \"Listen\" und \"Suchen\""_s,
                         u"Leer rápido archivos de datos de \"Lista\" y \"Buscar\""_s},
    .StrictNumberingCheckBox = {u"Strict numbering of data files"_s,
                                u"Strenge Numerierung der Datenfiles"_s,
                                u"Numeración estricta de archivos de datos"_s},
    .DebugCheckBox = {u"Display debug messages"_s, u"Meldungen zur Fehlersuche anzeigen"_s,
                      u"~Display debug messages"_s},
    .DetectorPromptLabel =
        {u"Select the correct detector for your data, then confirm it."_s,
         u"Wählen Sie den richtigen Detektor für Ihre Daten, und bestätigen Sie ihn dann."_s,
         u"~Select the correct detector for your data, then confirm it."_s},
    .WorkLabel = {u"Work directory:"_s, u"Arbeitsverzeichnis:"_s, u"Directorio de trabajo:"_s},
    .ReadLabel = {u"Additional read-only:"_s, u"Zusätzlich nur lesen:"_s,
                  u"Solo-lectura adicional:"_s},
    .LocationLabel = {u"Location:"_s, u"Ort:"_s, u"~Location:"_s},
    .DetectorLabel = {u"Detector:"_s, u"Detektor:"_s, u"~Detector:"_s},
    .SizeLabel = {u"Size X / Y [cells]:"_s, u"Größe X / Y [Zellen]:"_s,
                  u"Tamaño X / Y [celdas]:"_s},
    .CellSizeLabel = {u"Cell size [mm]:"_s, u"Zellgröße [mm]:"_s, u"Lado celda [mm]:"_s},
    .DeadtimeLabel = {u"Deadtime [s]:"_s, u"Totzeit [s]:"_s, u"Tiempo muerto [s]:"_s},
    .LanguageLabel = {u"Language:"_s, u"Sprache:"_s, u"Idioma:"_s},
    .GraphOutFormatLabel = {u"Graphics output format:"_s, u"Ausgabeformat für Grafiken:"_s,
                            u"Formato de salida de gráficas:"_s},
    .NormalizerLabel = {u"Normalizer for raw data:"_s, u"Normalisierer für Rohdaten:"_s,
                        u"~Normalizer for raw data:"_s},
    .ProductLabel = {u"\"Tolvane\" Data Reduction Program"_s,
                     u"\"Tolvane\" Datenreduktions-Programm"_s,
                     u"\"Tolvane\" Programa de reducción de datos"_s},
    .CommentLabel = {u"Small-angle neutron scattering"_s, u"Kleinwinkel-Neutronenstreuung"_s,
                     u"Dispersión de neutrones a bajo ángulo"_s},
};

namespace {

// clang-format off

// Pages, group boxes, buttons, check boxes and labels.
const TCaption Captions[] = {
    {"DataTabSheet", MainTexts.DataTabSheet},
    {"ProcessingTabSheet", MainTexts.ProcessingTabSheet},
    {"PreferencesTabSheet", MainTexts.PreferencesTabSheet},
    {"InfoTabSheet", MainTexts.InfoTabSheet},
    {"DetectorPromptGroupBox", MainTexts.DetectorPromptGroupBox},
    {"DataDirectoryGroupBox", MainTexts.DataDirectoryGroupBox},
    {"DetectorGroupBox", MainTexts.DetectorGroupBox},
    {"AnisotropicGroupBox", MainTexts.AnisotropicGroupBox},
    {"IsotropicGroupBox", MainTexts.IsotropicGroupBox},
    {"GeneralGroupBox", MainTexts.GeneralGroupBox},
    {"FlipperGroupBox", MainTexts.FlipperGroupBox},
    {"AccessoriesGroupBox", MainTexts.AccessoriesGroupBox},
    {"DetectorPromptBitBtn", MainTexts.DetectorPromptBitBtn},
    {"AniplotBitBtn", WindowName(AniplotWindow)},
    {"AniBitBtn", WindowName(AniWindow)},
    {"PolarisBitBtn", WindowName(PolarisWindow)},
    {"TransBitBtn", WindowName(TransWindow)},
    {"ListmodeBitBtn", MainTexts.ListmodeBitBtn},
    {"IsoplotBitBtn", WindowName(IsoplotWindow)},
    {"RadialBitBtn", WindowName(RadialWindow)},
    {"MergeBitBtn", WindowName(MergeWindow)},
    {"ListBitBtn", MainTexts.ListBitBtn},
    {"ModifyBitBtn", MainTexts.ModifyBitBtn},
    {"ImportBitBtn", WindowName(ImportWindow)},
    {"ExportBitBtn", WindowName(ExportWindow)},
    {"CalibrationBitBtn", MainTexts.CalibrationBitBtn},
    {"TestBitBtn", WindowName(TestWindow)},
    {"ExitBitBtn", MainTexts.ExitBitBtn},
    {"ReadFastCheckBox", MainTexts.ReadFastCheckBox},
    {"StrictNumberingCheckBox", MainTexts.StrictNumberingCheckBox},
    {"DebugCheckBox", MainTexts.DebugCheckBox},
    {"DetectorPromptLabel", MainTexts.DetectorPromptLabel},
    {"WorkLabel", MainTexts.WorkLabel},
    {"ReadLabel", MainTexts.ReadLabel},
    {"LocationLabel", MainTexts.LocationLabel},
    {"DetectorLabel", MainTexts.DetectorLabel},
    {"SizeLabel", MainTexts.SizeLabel},
    {"CellSizeLabel", MainTexts.CellSizeLabel},
    {"DeadtimeLabel", MainTexts.DeadtimeLabel},
    {"LanguageLabel", MainTexts.LanguageLabel},
    {"GraphOutFormatLabel", MainTexts.GraphOutFormatLabel},
    {"NormalizerLabel", MainTexts.NormalizerLabel},
    {"ProductLabel", MainTexts.ProductLabel},
    {"VersionLabel", WindowTexts.Version},
    {"CommentLabel", MainTexts.CommentLabel},
};
// clang-format on

// The fourteen tool buttons and the window each opens.
struct TToolButton {
    // Must equal the object name of a push button in the form. The constructor looks the button up
    // by this name, and ProcessingBitBtnsOnClick compares against it; with a name that matches no
    // button, findChild gives null and no click is connected.
    const char* Button;
    TSubWindow Window;
};
// This table drives both the connecting of the buttons and the opening of the windows, so a
// further tool needs a row here and a caption row in Captions, but no handler of its own.
const TToolButton ToolButtons[] = {
    {"AniplotBitBtn", AniplotWindow},
    {"AniBitBtn", AniWindow},
    {"TransBitBtn", TransWindow},
    {"PolarisBitBtn", PolarisWindow},
    {"ListmodeBitBtn", ListmodeWindow},
    {"IsoplotBitBtn", IsoplotWindow},
    {"RadialBitBtn", RadialWindow},
    {"MergeBitBtn", MergeWindow},
    {"ListBitBtn", ListWindow},
    {"ModifyBitBtn", ModifyWindow},
    {"ImportBitBtn", ImportWindow},
    {"ExportBitBtn", ExportWindow},
    {"CalibrationBitBtn", CalibrationWindow},
    {"TestBitBtn", TestWindow},
};

// Every tool window works on the directories and the detector, and so locks their controls
// while it is open; the 1-D viewer only while it takes files from the data manager.
bool DirectoryAndDetectorUnlocked() {
    // The two viewers are left out of the loop because neither locks alone. With only the 1-D
    // viewer open the result is true; with the radial window open it is false at once.
    for (int window = 0; window < SubWindowCount; ++window)
        if (window != IsoplotWindow && window != DataManWindow && WindowOpen[window])
            return false;
    // Reached when no other window is open. The pair locks together: 1-D viewer and data manager
    // both open gives false, either one by itself gives true.
    return !(WindowOpen[IsoplotWindow] && WindowOpen[DataManWindow]);
}

// Shows the folder in the list and its place box; a folder that is gone, or that cannot be read,
// is reported as such. The list's own change signal stays silent: the caller applies the
// directory once.
void SelectDirectory(TDirectoryListBox* list, TDriveComboBox* driveBox, const QString& folder,
                     bool reportFailure) {
    const QSignalBlocker blocker(list);
    const TResultCode selected =
        SelectDriveOfPath(list, driveBox, WithTrailingPathDelimiter(folder));
    // With reportFailure false a folder that cannot be selected passes without a message. The
    // caller then reads the list's folder back into the settings, so the setting does not keep
    // naming a folder that is not shown.
    if (selected != ResultOK && reportFailure)
        ShowResultMessage(selected, folder, TitlePrefix);
}

// ---------------------------------------------------------------------------------------------
// Pictures

// A facility badge: its colour with a small detector of 3 x 3 cells; the free detector a grey
// badge with an open cell frame.
QIcon LocationIcon(TLocation location) {
    // Indexed by the location value, so the colours must stay in the order of TLocation, the same
    // order in which the constructor adds the location names.
    static const QColor colours[LocationCount] = {
        QColor(0x1f, 0x5f, 0xa8), QColor(0x2e, 0x8b, 0x57), QColor(0xc0, 0x39, 0x2b),
        QColor(0xe6, 0x7e, 0x22), QColor(0x7d, 0x3c, 0x98), QColor(0x16, 0xa0, 0x85),
        QColor(0x7f, 0x8c, 0x8d)};
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents. Without this fill the corners outside the rounded badge
    // would show whatever was in memory.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours[location]);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    if (location == LocOther) {
        painter.setPen(QPen(Qt::white, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(4, 4, 8, 8));
    } else {
        painter.setBrush(Qt::white);
        // The cells start at 3.5, 7.0 and 10.5 and are 2.4 wide, which leaves gaps of 1.1 and ends
        // the last cell at 12.9, inside the 15 pixel badge.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                painter.drawRect(QRectF(3.5 + 3.5 * column, 3.5 + 3.5 * row, 2.4, 2.4));
    }
    return QIcon(pixmap);
}

// Draws a small flag of 18 x 12 pixels, the icon size set for the language box, so it is shown
// without scaling.
QIcon LanguageIcon(TLanguage language) {
    constexpr int width = 18;
    constexpr int height = 12;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (language) {
    case English: {
        pixmap.fill(QColor(0x01, 0x21, 0x69));
        const QLineF diagonals[] = {QLineF(0, 0, width, height), QLineF(0, height, width, 0)};
        // Each line is drawn twice, first broad in white and then narrow in red. With widths 2.6
        // and 1.0 a white edge of 0.8 stays visible on both sides of the red.
        painter.setPen(QPen(Qt::white, 2.6));
        painter.drawLines(diagonals, 2);
        painter.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 1.0));
        painter.drawLines(diagonals, 2);
        const QLineF cross[] = {QLineF(width / 2.0, 0, width / 2.0, height),
                                QLineF(0, height / 2.0, width, height / 2.0)};
        // The upright cross comes after the diagonals so that it covers them where they meet.
        // Widths 4.0 and 2.2 leave a white edge of 0.9 on each side.
        painter.setPen(QPen(Qt::white, 4.0));
        painter.drawLines(cross, 2);
        painter.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 2.2));
        painter.drawLines(cross, 2);
        break;
    }
    case German:
        // Three bands of 4 pixels fill the height of 12 exactly, so no pixel is left undefined. A
        // changed height would need new band sizes.
        painter.fillRect(0, 0, width, 4, Qt::black);
        painter.fillRect(0, 4, width, 4, QColor(0xdd, 0x00, 0x00));
        painter.fillRect(0, 8, width, 4, QColor(0xff, 0xce, 0x00));
        break;
    case Spanish:
        // The whole area is painted red first, then yellow from 3 to 9, which gives stripes of 3,
        // 6 and 3 pixels.
        painter.fillRect(0, 0, width, height, QColor(0xaa, 0x15, 0x1b));
        painter.fillRect(0, 3, width, 6, QColor(0xf1, 0xbf, 0x00));
        break;
    }
    // A translucent frame keeps light flag colours apart from a light list background. The offset
    // of 0.5 centres the one pixel pen on whole pixels, so the line stays sharp.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    return QIcon(pixmap);
}

// A small-angle scattering image as a 2-D detector sees it: rings of intensity around the
// beam stop, brightest near the centre.
QPixmap AboutPicture(int size) {
    // The size is the side of the square in pixels and must be at least 16, because the grid below
    // advances by size / 16 in whole numbers and a step of 0 would not end its loop.
    QPixmap pixmap(size, size);
    pixmap.fill(QColor(0x0b, 0x10, 0x2a));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    // The colour stops are fractions of this radius, not of the picture. For a size of 200 the
    // radius is 96, so the stop at 0.3 lies about 29 pixels from the centre.
    QRadialGradient glow(centre, size * 0.48);
    glow.setColorAt(0.0, QColor(0xff, 0xff, 0xe0));
    glow.setColorAt(0.12, QColor(0xff, 0xd0, 0x30));
    glow.setColorAt(0.3, QColor(0xe0, 0x40, 0x20));
    glow.setColorAt(0.6, QColor(0x30, 0x30, 0xa0));
    // The outermost colour equals the background, so the disc fades out without a visible rim.
    glow.setColorAt(1.0, QColor(0x0b, 0x10, 0x2a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, size * 0.48, size * 0.48);
    // Form-factor minima show as darker rings.
    painter.setBrush(Qt::NoBrush);
    // The radii are fractions of the picture size and stay below the 0.48 of the glow. The pen is
    // the background colour with alpha 110, which darkens the glow under it instead of hiding it.
    for (const double radius : {0.22, 0.34, 0.43}) {
        painter.setPen(QPen(QColor(0x0b, 0x10, 0x2a, 110), size * 0.025));
        painter.drawEllipse(centre, size * radius, size * radius);
    }
    // The detector's cell grid.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // A size of 160 gives a line every 10 pixels. When the size is no multiple of 16 the step is
    // rounded down, so the last gap at the right and bottom is narrower or wider than the others.
    for (int line = 0; line <= size; line += size / 16) {
        painter.drawLine(QLineF(line, 0, line, size));
        painter.drawLine(QLineF(0, line, size, line));
    }
    // Drawn last so that the stop covers both the grid and the brightest part of the glow: its
    // radius of 0.06 of the size is 0.125 of the glow's radius, just past the second colour stop.
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawEllipse(centre, size * 0.06, size * 0.06);
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TMainForm>()) {
    // Creates the controls behind ui, so everything below depends on it having run first.
    ui->setupUi(this);
    setObjectName(u"MainForm"_s);
    // The close button sits beside the page tabs, outside the pages.
    ui->MainLayout->removeWidget(ui->ExitBitBtn);
    ui->MainPageControl->setCornerWidget(ui->ExitBitBtn, Qt::BottomRightCorner);
    ui->ExitBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    ui->LocationComboBoxEx->setIconSize(QSize(16, 16));
    // The count before adding is the index of the new entry, so the first name gets location 0 and
    // the seventh gets 6. UpdateDetectorComboBox casts the chosen index back to TLocation, which
    // makes the order of the names binding. SetCaptions later replaces the last name with its
    // translation.
    for (const char* name : {"OKR", "FRM", "PSI", "ILL", "LLB", "BNC", "Other"})
        ui->LocationComboBoxEx->addItem(
            LocationIcon(static_cast<TLocation>(ui->LocationComboBoxEx->count())),
            QString::fromLatin1(name));
    ui->LanguageComboBoxEx->setIconSize(QSize(18, 12));
    // The position of an entry is its TLanguage value, since LanguageComboBoxExOnChange casts the
    // index. The names stay in their own language, so a user can find theirs whatever language is
    // active.
    ui->LanguageComboBoxEx->addItem(LanguageIcon(English), u"English"_s);
    ui->LanguageComboBoxEx->addItem(LanguageIcon(German), u"Deutsch"_s);
    ui->LanguageComboBoxEx->addItem(LanguageIcon(Spanish), u"Español"_s);

    QFont productFont = ui->ProductLabel->font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() * 1.3);
    ui->ProductLabel->setFont(productFont);
    ui->AboutImage->setPixmap(AboutPicture(ui->AboutImage->minimumWidth()));

    ui->WorkDriveComboBox->SetDirectoryList(ui->WorkDirectoryListBox);
    ui->ReadDriveComboBox->SetDirectoryList(ui->ReadDirectoryListBox);
    // Fires for folders the user picks. SelectDirectory blocks this signal, so code that selects a
    // folder through it calls the handler itself afterwards.
    connect(ui->WorkDirectoryListBox, &TDirectoryListBox::DirectoryChanged, this,
            &TMainForm::WorkDirectoryListBoxOnChange);
    connect(ui->ReadDirectoryListBox, &TDirectoryListBox::DirectoryChanged, this,
            &TMainForm::ReadDirectoryListBoxOnChange);
    // The activated signal comes only from the user, not from setCurrentIndex or from filling a
    // box. That is why the boxes can be refilled without altering the settings. It also comes when
    // the current entry is chosen again.
    connect(ui->DetectorComboBox, &QComboBox::activated, this,
            &TMainForm::DetectorComboBoxOnChange);
    connect(ui->GraphOutFormatComboBox, &QComboBox::activated, this,
            &TMainForm::GraphOutFormatComboBoxOnChange);
    connect(ui->NormalizerComboBox, &QComboBox::activated, this,
            &TMainForm::NormalizerComboBoxOnChange);
    connect(ui->LocationComboBoxEx, &QComboBox::activated, this,
            &TMainForm::LocationComboBoxExOnChange);
    connect(ui->LanguageComboBoxEx, &QComboBox::activated, this,
            &TMainForm::LanguageComboBoxExOnChange);
    connect(ui->DetectorPromptBitBtn, &QPushButton::clicked, this,
            &TMainForm::DetectorPromptBitBtnOnClick);
    for (const TToolButton& tool : ToolButtons) {
        // The lambda must capture the pointer by value, as this local variable is gone when the
        // click arrives.
        auto* button = findChild<QPushButton*>(QString::fromLatin1(tool.Button));
        connect(button, &QPushButton::clicked, this,
                [this, button] { ProcessingBitBtnsOnClick(button); });
    }
    connect(ui->ExitBitBtn, &QPushButton::clicked, this, &QWidget::close);
    // The clicked signal is not sent by setChecked, so the settings below call the handlers
    // themselves where the effect is wanted.
    connect(ui->ReadCheckBox, &QCheckBox::clicked, this, &TMainForm::ReadCheckBoxOnClick);
    connect(ui->ReadFastCheckBox, &QCheckBox::clicked, this, &TMainForm::ReadFastCheckBoxOnClick);
    connect(ui->StrictNumberingCheckBox, &QCheckBox::clicked, this,
            &TMainForm::StrictNumberingCheckBoxOnClick);
    connect(ui->DebugCheckBox, &QCheckBox::clicked, this, &TMainForm::DebugCheckBoxOnClick);
    BindEdits();

    // Has to be cleared before any lock or close question is evaluated, since both read this
    // table.
    WindowOpen.fill(false);
    // The box must show the stored location first, because UpdateDetectorComboBox reads the
    // location back from the box. Its argument false keeps the stored detector number instead of
    // taking the location's default.
    ui->LocationComboBoxEx->setCurrentIndex(GlobalSettings.Location);
    UpdateDetectorComboBox(false);
    // The counterpart is FreeBlockLineLists in MainFormOnCloseQuery, which runs once closing has
    // been agreed.
    CreateBlockLineLists();
    ui->ReadCheckBox->setChecked(false);
    // With the box clear this sets the read directory to the work directory, so a separate read
    // directory held in the settings is dropped at every start and the user has to tick the box
    // again.
    ReadCheckBoxOnClick();
    ui->DebugCheckBox->setChecked(false);
    DebugCheckBoxOnClick();
    GlobalSettings.Printer = CurrentPrinterIndex();
    ui->LanguageComboBoxEx->setCurrentIndex(GlobalSettings.Language);
    ui->ReadFastCheckBox->setChecked(GlobalSettings.ReadMode == ReadFast);
    ui->StrictNumberingCheckBox->setChecked(GlobalSettings.StrictNumbering);
    ui->MainPageControl->setCurrentWidget(ui->DataTabSheet);
    // The prompt takes the place of the directories until a detector is confirmed.
    ui->DataDirectoryGroupBox->hide();
    setFixedSize(DesignWidth, DesignHeight);
}

// Defined here, where ui_Main.h makes the Ui class a complete type; the unique_ptr could not
// delete it otherwise.
TMainForm::~TMainForm() = default;

// Ties each number field to its setting. Every callback parses the text, stores the number and
// writes it back formatted, so the field shows what was stored. The settings are captured by
// reference, which works because GlobalSettings outlives the window.
void TMainForm::BindEdits() {
    const auto bindSize = [this](QLineEdit* edit, std::int32_t& setting) {
        TNumericEdit* binding = BindNumericEdit(
            edit, ui->SizeLabel, InputKindCount, TitlePrefix, ResultNotIntegerNumber,
            [this, edit, &setting] {
                const std::int32_t size = StrToIntOrUndefined(edit->text());
                // Compared before the setting is overwritten. If the setting is 128 and the user
                // enters 128 again, nothing is sent; entering 64 makes it a change and the viewers
                // are told.
                const bool changed = size != setting;
                setting = size;
                edit->setText(QString::number(size));
                // Resizing clears the 2-D viewer's mask: only for a new size.
                if (changed)
                    ForEachToolWindow<TDetectorSizeService>(
                        [](TDetectorSizeService& viewer) { viewer.SetDetectorSize(); });
            });
        // The limits apply to typed sizes. Sizes of listed detectors come from DetectorTable
        // through DetectorComboBoxOnChange and do not pass this check.
        binding->SetRange(FreeDetectorMinimumSize, FreeDetectorMaximumSize);
    };
    bindSize(ui->SizeXEdit, GlobalSettings.DetectorSizeX);
    bindSize(ui->SizeYEdit, GlobalSettings.DetectorSizeY);

    BindNumericEdit(ui->CellSizeEdit, ui->CellSizeLabel, InputKindFloatPositive, TitlePrefix,
                    ResultNotFloatNumber, [this] {
                        GlobalSettings.DetectorCellSize =
                            StrToFloatOrUndefined(ui->CellSizeEdit->text());
                        ui->CellSizeEdit->setText(
                            FormatFloatByMode(FloatModeFixed10, GlobalSettings.DetectorCellSize));
                    });

    // The item decides the number format. DetectorComboBoxOnChange uses the same item for the same
    // field, so a typed value and one from the table look alike.
    const auto bindItemValue = [](QLineEdit* edit, QWidget* label, double& setting, TItem item) {
        BindNumericEdit(edit, label, InputKindFloatNotNegative, TitlePrefix, ResultNotFloatNumber,
                        [edit, &setting, item] {
                            setting = StrToFloatOrUndefined(edit->text());
                            edit->setText(FormatItemValue(item, setting));
                        });
    };
    bindItemValue(ui->DeadtimeEdit, ui->DeadtimeLabel, GlobalSettings.DetectorDeadtime,
                  DefaultDeadtime);
    bindItemValue(ui->FlipperFrequencyEdit, ui->FlipperFrequencyLabel,
                  GlobalSettings.FlipperFrequency, SampleFl1Frequency);
    bindItemValue(ui->FlipperAmplitudeEdit, ui->FlipperAmplitudeLabel,
                  GlobalSettings.FlipperAmplitude, SampleFl1Amplitude);
    bindItemValue(ui->FlipperPickupEdit, ui->FlipperPickupLabel, GlobalSettings.FlipperPickup,
                  SampleFl1Pickup);
}

// ---------------------------------------------------------------------------------------------
// Show and close

void TMainForm::showEvent(QShowEvent* event) {
    // The program's own show: not the window system's when a minimised window comes back.
    if (!event->spontaneous())
        MainFormOnShow();
    QWidget::showEvent(event);
}

// Works in two stages. The first call shows the prompt and returns; a later call, from the confirm
// button or another show by the program, opens the full window and selects the directories.
void TMainForm::MainFormOnShow() {
    UpdateLanguage();
    QTabWidget* pages = ui->MainPageControl;
    if (!FirstShowDone) {
        FirstShowDone = true;
        ui->DetectorPromptGroupBox->show();
        ui->DataDirectoryGroupBox->hide();
        // Without the processing page no tool window can be opened from here until the detector is
        // confirmed.
        pages->setTabVisible(pages->indexOf(ui->ProcessingTabSheet), false);
        pages->setTabVisible(pages->indexOf(ui->InfoTabSheet), false);
        // Must follow the changes of visibility, because the minimum size is computed from the
        // controls that are shown.
        FitWindowSize();
        return;
    }
    ui->DetectorPromptGroupBox->hide();
    ui->DataDirectoryGroupBox->show();
    pages->setTabVisible(pages->indexOf(ui->ProcessingTabSheet), true);
    pages->setTabVisible(pages->indexOf(ui->InfoTabSheet), true);
    FitWindowSize();
    // Uses the stored folder and reports a failure. The setting itself is left alone until the
    // handler is called below.
    SelectDirectory(ui->WorkDirectoryListBox, ui->WorkDriveComboBox,
                    GlobalSettings.DataDirectoryWork, true);
    // Without a read directory of its own the read directory is the work directory: a folder
    // that is gone is reported once.
    SelectDirectory(ui->ReadDirectoryListBox, ui->ReadDriveComboBox,
                    GlobalSettings.DataDirectoryRead,
                    WithTrailingPathDelimiter(GlobalSettings.DataDirectoryRead) !=
                        WithTrailingPathDelimiter(GlobalSettings.DataDirectoryWork));
    // The selections above were silent, so the folder reaches the settings and the tool windows
    // here. It has to come after both of them: it overwrites the stored work directory, which the
    // comparison for the second message still needs.
    WorkDirectoryListBoxOnChange();
    // With the box clear the handler just called has already made the read directory equal to the
    // work directory.
    if (ui->ReadCheckBox->isChecked())
        ReadDirectoryListBoxOnChange();
}

// Relies on the first show having set FirstShowDone, so that this call takes the second stage.
void TMainForm::DetectorPromptBitBtnOnClick() {
    MainFormOnShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window messages that a running operation lets through between files must not end
    // the program under it.
    if (RefuseCloseWhileOperationRuns(event))
        return;
    if (!MainFormOnCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // The questions have been asked (the one exit question, then each window's about its
    // unsaved work): the program ends with the main window, without closing the other windows
    // first (their close queries would ask again, and a No there would leave the program
    // running without its main window).
    QCoreApplication::exit(0);
}

// Returns true when the program may end. The order matters: one general question if windows are
// open, then the windows' own questions, and only then the release of shared data.
bool TMainForm::MainFormOnCloseQuery() {
    const bool anyOpen = std::find(WindowOpen.begin(), WindowOpen.end(), true) != WindowOpen.end();
    // With no window open the question is skipped. Any answer other than Yes, such as closing the
    // box, keeps the program running.
    if (anyOpen &&
        ShowMessageBox(MainFormOnCloseQueryText, TitlePrefix, YesNo, Question) != ModalResultYes)
        return false;
    // Then each window with work not saved asks about it; Cancel keeps the program running.
    if (!ToolWindowsAgreeToExit())
        return false;
    // Freed only after both questions are passed. A refusal leaves the program running, and the
    // lists must then still exist.
    FreeBlockLineLists();
    return true;
}

void TMainForm::BringMainWindowToFront() {
    // Raising a minimised window does not restore it, so it is shown normally first; then it is
    // put on top and given the focus.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Locks

void TMainForm::LockUnlockDirectoryChange() {
    const bool unlocked = DirectoryAndDetectorUnlocked();
    // The casts give the braced list a single element type, which cannot be deduced from different
    // control classes.
    for (QWidget* control :
         {static_cast<QWidget*>(ui->ReadCheckBox), static_cast<QWidget*>(ui->WorkLabel),
          static_cast<QWidget*>(ui->ReadLabel), static_cast<QWidget*>(ui->WorkDirectoryListBox),
          static_cast<QWidget*>(ui->ReadDirectoryListBox),
          static_cast<QWidget*>(ui->WorkDriveComboBox),
          static_cast<QWidget*>(ui->ReadDriveComboBox)})
        control->setEnabled(unlocked);
    // Sent after the controls have their new state, and on each call even when nothing changed, so
    // receivers must cope with repeats.
    emit DirectoryLockUpdated();
}

// The number fields need two conditions: nothing open that locks, and the free detector chosen.
// With a listed detector and no open window both boxes are enabled but the fields are not; with
// the free detector and the merge window open all of them are disabled.
void TMainForm::LockUnlockDetectorChange() {
    const bool unlocked = DirectoryAndDetectorUnlocked();
    const bool freeDetector = GlobalSettings.Location == LocOther;
    ui->LocationComboBoxEx->setEnabled(unlocked);
    // The free detector's box has only one entry; choosing it again would overwrite the sizes
    // the user typed with the stored ones.
    ui->DetectorComboBox->setEnabled(unlocked && !freeDetector);
    for (QLineEdit* edit : {ui->SizeXEdit, ui->SizeYEdit, ui->CellSizeEdit, ui->DeadtimeEdit})
        edit->setEnabled(unlocked && freeDetector);
    emit DetectorLockUpdated();
}

// ---------------------------------------------------------------------------------------------
// Directories

void TMainForm::WorkDirectoryListBoxOnChange() {
    // The list gives the folder without a trailing "/", and "/" itself for the root.
    GlobalSettings.DataDirectoryWork = ui->WorkDirectoryListBox->Directory();
    // While the box is clear the read directory follows each change of the work directory; once
    // ticked, the two are independent.
    if (!ui->ReadCheckBox->isChecked())
        GlobalSettings.DataDirectoryRead = GlobalSettings.DataDirectoryWork;
    // Charts, grids and logs save into the work directory.
    ForEachToolWindow<TOutputDirectoryService>([](TOutputDirectoryService& window) {
        window.SetOutputDirectory(GlobalSettings.DataDirectoryWork);
    });
}

void TMainForm::ReadDirectoryListBoxOnChange() {
    GlobalSettings.DataDirectoryRead = ui->ReadDirectoryListBox->Directory();
}

void TMainForm::ReadCheckBoxOnClick() {
    if (ui->ReadCheckBox->isChecked()) {
        // While the box was clear the setting equalled the work directory, so the second list
        // opens on that folder. A failure is not reported here.
        SelectDirectory(ui->ReadDirectoryListBox, ui->ReadDriveComboBox,
                        GlobalSettings.DataDirectoryRead, false);
        // The setting names what the list shows, also when the folder has gone.
        ReadDirectoryListBoxOnChange();
        ArrangeDirectoryLists(true);
    } else {
        GlobalSettings.DataDirectoryRead = GlobalSettings.DataDirectoryWork;
        ArrangeDirectoryLists(false);
    }
}

// A grid item's span is set when it is added, so the list and the drive box are taken out and put
// back. They cover both columns when alone and one column when the read controls are shown beside
// them.
void TMainForm::ArrangeDirectoryLists(bool readDirectoryShown) {
    QGridLayout* grid = ui->DataDirectoryLayout;
    const int columns = readDirectoryShown ? 1 : 2;
    for (const auto& [control, row] : {std::pair<QWidget*, int>{ui->WorkDirectoryListBox, 1},
                                       std::pair<QWidget*, int>{ui->WorkDriveComboBox, 2}}) {
        grid->removeWidget(control);
        grid->addWidget(control, row, 0, 1, columns);
    }
    ui->ReadDirectoryListBox->setVisible(readDirectoryShown);
    ui->ReadDriveComboBox->setVisible(readDirectoryShown);
}

// ---------------------------------------------------------------------------------------------
// Location and detector

void TMainForm::LocationComboBoxExOnChange() {
    UpdateDetectorComboBox(true);
}

// Refills the detector box for the location now shown. True, from the user's choice, takes the
// location's default detector; false, from the constructor, keeps the stored one if it fits.
void TMainForm::UpdateDetectorComboBox(bool locationChanged) {
    GlobalSettings.Location = static_cast<TLocation>(ui->LocationComboBoxEx->currentIndex());
    const TLocationProperties& location = LocationTable[GlobalSettings.Location];
    ui->DetectorComboBox->clear();
    // The index in the box is the position in this location's list, not a TDetector value.
    // CurrentDetectorCode does that translation when the row is needed.
    for (const TDetector detector : location.DetectorsAtLocation)
        ui->DetectorComboBox->addItem(DetectorTable[detector].DetectorName);
    // A stored number may not fit the location: with three detectors listed, 5 or -1 falls back to
    // the default.
    int index = locationChanged ? location.DefaultDetector : GlobalSettings.DetectorNumber;
    if (index < 0 || index >= ui->DetectorComboBox->count())
        index = location.DefaultDetector;
    ui->DetectorComboBox->setCurrentIndex(index);
    // Called by hand, since setting the index does not send activated. It copies the detector's
    // properties to the settings and the fields.
    DetectorComboBoxOnChange();

    // The window locks need no check here: the location box is disabled while they hold, and
    // during construction no window is open.
    const bool freeDetector = GlobalSettings.Location == LocOther;
    ui->DetectorLabel->setEnabled(!freeDetector);
    ui->DetectorComboBox->setEnabled(!freeDetector);
    for (QLineEdit* edit : {ui->SizeXEdit, ui->SizeYEdit, ui->CellSizeEdit, ui->DeadtimeEdit})
        edit->setEnabled(freeDetector);
}

void TMainForm::DetectorComboBoxOnChange() {
    // Stored before the lookup, because CurrentDetectorCode takes no argument and works from the
    // settings.
    GlobalSettings.DetectorNumber = ui->DetectorComboBox->currentIndex();
    const std::optional<TDetector> detector = CurrentDetectorCode();
    if (!detector)
        return; // the box lists exactly the location's detectors
    // The whole row, also the flipper thresholds of the preferences page.
    const TDetectorProperties& row = DetectorTable[*detector];
    // The settings are complete before any window is notified below, so a window that reads them
    // finds the new detector. For the free detector this replaces sizes typed earlier with those
    // of the table row.
    CopyDetectorToSettings(row, GlobalSettings);
    ui->SizeXEdit->setText(QString::number(row.SizeX));
    ui->SizeYEdit->setText(QString::number(row.SizeY));
    ui->CellSizeEdit->setText(FormatFloatByMode(FloatModeFixed10, row.CellSize));
    ui->DeadtimeEdit->setText(FormatItemValue(DefaultDeadtime, row.Deadtime));
    ui->FlipperFrequencyEdit->setText(FormatItemValue(SampleFl1Frequency, row.FlipperFrequency));
    ui->FlipperAmplitudeEdit->setText(FormatItemValue(SampleFl1Amplitude, row.FlipperAmplitude));
    ui->FlipperPickupEdit->setText(FormatItemValue(SampleFl1Pickup, row.FlipperPickup));

    // The windows that exist already follow the detector; while this window is being created
    // there are none.
    if (auto* search = ServiceOf<TDetectorItemsService>(SearchDataForm))
        search->SetDetector();
    ForEachToolWindow<TDetectorItemsService>(
        [](TDetectorItemsService& chooser) { chooser.SetDetector(); });
    // Sent for each detector chosen, also when its size equals the previous one; the size fields
    // in BindEdits notify only on a real change.
    ForEachToolWindow<TDetectorSizeService>(
        [](TDetectorSizeService& viewer) { viewer.SetDetectorSize(); });
}

// ---------------------------------------------------------------------------------------------
// Preferences

void TMainForm::GraphOutFormatComboBoxOnChange() {
    // The index is cast directly, so the entries added in UpdateLanguage must stay in the order of
    // TGraphFormat.
    GlobalSettings.GraphFormat =
        static_cast<TGraphFormat>(ui->GraphOutFormatComboBox->currentIndex());
}

void TMainForm::NormalizerComboBoxOnChange() {
    GlobalSettings.Normalizer = static_cast<TNormalizer>(ui->NormalizerComboBox->currentIndex());
}

void TMainForm::ReadFastCheckBoxOnClick() {
    GlobalSettings.ReadMode = ui->ReadFastCheckBox->isChecked() ? ReadFast : ReadFull;
}

void TMainForm::StrictNumberingCheckBoxOnClick() {
    GlobalSettings.StrictNumbering = ui->StrictNumberingCheckBox->isChecked();
}

void TMainForm::DebugCheckBoxOnClick() {
    DebugMode = ui->DebugCheckBox->isChecked();
}

void TMainForm::LanguageComboBoxExOnChange() {
    GlobalSettings.Language = static_cast<TLanguage>(ui->LanguageComboBoxEx->currentIndex());
    UpdateLanguage();
}

// ---------------------------------------------------------------------------------------------
// Tool windows

void TMainForm::ProcessingBitBtnsOnClick(QAbstractButton* button) {
    // The sender is identified by its object name, and the matching row gives the window. A button
    // that is not in the table opens nothing.
    for (const TToolButton& tool : ToolButtons)
        if (button->objectName() == QLatin1StringView(tool.Button))
            OpenToolWindow(ToolWindowOf(tool.Window), tool.Window, SubWindowOptionNone);
}

// ---------------------------------------------------------------------------------------------
// Language

void TMainForm::UpdateLanguage() {
    const TLanguage language = GlobalSettings.Language;
    {
        // Refilled in the user's language; only the user's choice is stored.
        QComboBox* formats = ui->GraphOutFormatComboBox;
        // Clearing loses the current entry, so it is set again from the settings after refilling.
        // None of this reaches the handlers, which listen to activated.
        formats->clear();
        formats->addItems({u"Windows metafile (*.WMF)"_s, u"Enhanced metafile (*.EMF)"_s});
        formats->setCurrentIndex(GlobalSettings.GraphFormat);
        QComboBox* normalizers = ui->NormalizerComboBox;
        normalizers->clear();
        // The index of an entry is used as its TNormalizer value in both directions, so the loop
        // must add the values without gaps and in order.
        for (int normalizer = NormalizerMoni1; normalizer <= NormalizerTime; ++normalizer)
            normalizers->addItem(NormalizerItemName(static_cast<TNormalizer>(normalizer)));
        // An index of -1 leaves the box blank, which shows that no normalizer has been chosen.
        normalizers->setCurrentIndex(GlobalSettings.Normalizer == NoNormalizer
                                         ? -1
                                         : static_cast<int>(GlobalSettings.Normalizer));
    }
    ui->CopyrightLabel->setText(NoticeOfOrigin);
    // Sets the window title anew. It must run before the file name is appended, or each change of
    // language would add the name once more.
    SetCaptions();
    if (StartForm != nullptr && !StartForm->InitializationFileName.isEmpty())
        setWindowTitle(
            windowTitle() +
            FormatText(u" - [%s]"_s, {QFileInfo(StartForm->InitializationFileName).fileName()}));

    // The shared texts are renewed before the windows are told, so a window that takes captions
    // from them gets the new language.
    UpdateBlockFileTexts();
    UpdateCommonTexts();
    // The tool windows in the order of their numbers, then the data manager.
    ForEachToolWindow<TLanguageService>([](TLanguageService& window) { window.UpdateLanguage(); });
    if (auto* dataManager = ServiceOf<TLanguageService>(DataManForm))
        dataManager->UpdateLanguage();
    // The message forms may not exist yet, for instance when the language is first applied, hence
    // the test for null.
    for (TMessageForm* form : {MessageForm, MessageDetailsForm, MessageProgressForm})
        if (form != nullptr)
            form->UpdateLanguage(language);
    // Captions differ in length between languages, so the fixed size is computed again after all
    // of them are set.
    FitWindowSize();
}

void TMainForm::SetCaptions() {
    const TLanguage language = GlobalSettings.Language;
    setWindowTitle(TitlePrefix + LanguageTextOf(MainTexts.WindowTitle, language));
    // The entry for the free detector is the one location name that is translated; the others stay
    // as added.
    ui->LocationComboBoxEx->setItemText(LocOther,
                                        LanguageTextOf(MainTexts.OtherLocation, language));
    ApplyCaptions(this, Captions, language);
    // Kept as a member because MainFormOnCloseQuery shows it later, in the language last applied.
    MainFormOnCloseQueryText = LanguageTextOf(MainTexts.CloseQuery, language);
}

void TMainForm::FitWindowSize() {
    // Takes the larger value for width and height separately: a minimum hint of 700 x 240 gives
    // 700 x 250. The size is fixed, so the user cannot resize the window.
    setFixedSize(QSize(DesignWidth, DesignHeight).expandedTo(minimumSizeHint()));
}
