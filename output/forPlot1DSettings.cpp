/*
 * Runs a fixed-size, non-modal window for the settings of one 1-D chart. DesignForm stores the
 * chart, each show rereads its language and title, and OK or Escape releases the chart's settings
 * button and hides the window. The chart pointer is not owned and may be null; the last language
 * and title then stay.
 */
#include "output/forPlot1DSettings.h"

#include "output/frmPlot1DChart.h"
#include "ui_forPlot1DSettings.h"

#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

const TPlot1DSettingsFormTexts Plot1DSettingsFormTexts = {
    .Caption = {u"Plot settings"_s, u"Grafikeinstellungen"_s, u"~Plot settings"_s},
};

TPlot1DSettingsForm::TPlot1DSettingsForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPlot1DSettingsForm>()) {
    ui->setupUi(this);
    // CustomizeWindowHint drops the default title bar buttons, and only the title is asked for
    // again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(714, 199);
    setModal(false);
    connect(ui->OKBitBtn, &QPushButton::clicked, this, [this] { okClicked(); });
}

TPlot1DSettingsForm::~TPlot1DSettingsForm() = default;

void TPlot1DSettingsForm::DesignForm(TPlot1DChartFrame* AAssociatedPlot1DChartFrame) {
    AssociatedPlot1DChartFrame = AAssociatedPlot1DChartFrame;
}

TPlot1DSettingsFrame* TPlot1DSettingsForm::SettingsFrame() const {
    return ui->GraphPlot1DSettingsFrame;
}

TPlot1DContentFrame* TPlot1DSettingsForm::ContentYFrame() const {
    return ui->GraphPlot1DContentYFrame;
}

void TPlot1DSettingsForm::UpdateLanguage() {
    // The chart's language and title as they are now, also while the dialog is open.
    if (AssociatedPlot1DChartFrame) {
        ThisLanguage = AssociatedPlot1DChartFrame->Properties.Language;
        ThisOutputWindowTitle = AssociatedPlot1DChartFrame->Properties.OutputWindowTitle;
    }
    setWindowTitle(ThisOutputWindowTitle +
                   LanguageTextOf(Plot1DSettingsFormTexts.Caption, ThisLanguage));
    ui->OKBitBtn->setText(u"OK"_s);
}

void TPlot1DSettingsForm::showEvent(QShowEvent* event) {
    UpdateLanguage();
    // rect() starts at 0, 0, so its centre is the offset from the corner to the middle: on a 1920
    // x 1080 area at the origin the window moves to 959 - 356 = 603 and 539 - 99 = 440.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Escape answers like the OK button.
void TPlot1DSettingsForm::reject() {
    okClicked();
}

void TPlot1DSettingsForm::okClicked() {
    if (AssociatedPlot1DChartFrame)
        AssociatedPlot1DChartFrame->SetSettingsButtonDown(false);
    hide();
}
