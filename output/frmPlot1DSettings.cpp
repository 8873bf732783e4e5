/*
 * Connects the controls for axis ranges, value transforms, axis styles, plot type and error bars
 * with the Properties of one chart, and writes the info line. A handler stores the user's choice
 * in the Properties and then has the chart redraw; when the boxes are refilled they are set from
 * the Properties again, so the chart holds the lasting state. Axis limits go through one check
 * that refuses bad input before the chart sees it. DesignFrame has to supply the chart first,
 * since the handlers do nothing without one, and UpdateLanguage has to run before the boxes and
 * the info texts have content.
 */
#include "output/frmPlot1DSettings.h"

#include "output/Plot1DCurves.h"
#include "output/TextOutput.h"
#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_frmPlot1DSettings.h"

#include <QComboBox>
#include <QCursor>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

// clang-format off
const std::array<TPlot1DPreset, Plot1DPresetCount> Plot1DPresets = {{
    {Value1DXPower2, Value1DYPower0p5, AxisLinear, AxisLinear},         // Debye-Bueche
    {Value1DXPower2, Value1DLogEY, AxisLinear, AxisLinear},             // Guinier Sphere
    {Value1DXPower2, Value1DLogEYX, AxisLinear, AxisLinear},            // Guinier Rod
    {Value1DXPower2, Value1DLogEYXPower2, AxisLinear, AxisLinear},      // Guinier Sheet
    {Value1DX, Value1DYX, AxisLinear, AxisLinear},                      // Holtzer
    {Value1DX, Value1DYXPower2, AxisLinear, AxisLinear},                // Kratky
    {Value1DX, Value1DY, AxisLinear, AxisLinear},                       // Lin-Lin
    {Value1DX, Value1DY, AxisLogarithmic, AxisLogarithmic},             // Log-Log
    {Value1DXPower4, Value1DYXPower4, AxisLinear, AxisLinear},          // Porod
    {Value1DXPower2, Value1DYPowerMinus1, AxisLinear, AxisLinear},      // Zimm
}};
// clang-format on

const TPlot1DSettingsFrameTexts Plot1DSettingsFrameTexts = {
    .SettingsGroupBox = {u"Plot settings"_s, u"Grafikeinstellungen"_s, u"Opciones de gráfica"_s},
    .Auto = {u"auto"_s, u"auto"_s, u"auto"_s},
    .PlotType = {{{u"Line"_s, u"Linie"_s, u"Línea"_s},
                  {u"Points"_s, u"Punkte"_s, u"Puntos"_s},
                  {u"Line + Points"_s, u"Linie + Punkte"_s, u"Línea + Puntos"_s},
                  {u"Area"_s, u"Fläche"_s, u"~Area"_s}}},
    .ErrorBars = {u"Error bars"_s, u"Fehlerbalken"_s, u"~Error bars"_s},
    .To = {u"to"_s, u"bis"_s, u"a"_s},
    .InfoTotal = {u" Curves: %d, Points: %d total"_s, u" Kurven: %d, Punkte: %d gesamt"_s,
                  u" Curvas: %d, Puntos: %d total"_s},
    .InfoInvalid = {u", %d invalid for axis"_s, u", %d ungültig"_s, u", %d inválido para eje"_s},
    .InfoOutOfLimits = {u", %d outside limits"_s, u", %d außerhalb"_s, u", %d fuera de límite"_s},
};

namespace {

// Index of the Log-Log row in Plot1DPresets, counted from 0. It has to follow when rows are added
// or moved.
constexpr int LogLogPreset = 7;
const QString InfoCursorPattern = u"X = %s  |  Y = %s  "_s;
// The positions match the values of TAxisStyle: styleChanged reads index 1 as logarithmic, and the
// style itself is used as index when a box is set.
const QStringList AxisStyleNames = {u"lin"_s, u"log"_s};

// Clearing and filling a box changes its index several times; the blocker keeps these steps from
// being signalled. The index is set last because clearing loses the selection.
void FillBox(QComboBox* box, const QStringList& items, int index) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // Lets the list open at full length without scrolling.
    box->setMaxVisibleItems(static_cast<int>(items.size()));
    box->setCurrentIndex(index);
}

template <std::size_t N>
QStringList ToList(const std::array<QString, N>& names) {
    return QStringList(names.begin(), names.end());
}

} // namespace

// Finds the preset that describes a combination of settings. Square of x with Value1DLogEY on
// linear axes gives 1, plain x and y on logarithmic axes give 7, and one linear with one
// logarithmic axis gives the blank preset, whatever the transforms.
int MatchingPreset(TValue1DTrafoX ATrafoX, TValue1DTrafoY ATrafoY, TAxisStyle AStyleX,
                   TAxisStyle AStyleY) {
    if (AStyleX == AxisLinear && AStyleY == AxisLinear) {
        // Row 7 has the same transforms as row 6 and differs only in the axis styles, which are
        // not compared here, so it is skipped for linear axes.
        for (int preset = 0; preset < Plot1DPresetCount; ++preset)
            if (preset != LogLogPreset && Plot1DPresets[preset].TrafoX == ATrafoX &&
                Plot1DPresets[preset].TrafoY == ATrafoY)
                return preset;
    } else if (AStyleX == AxisLogarithmic && AStyleY == AxisLogarithmic && ATrafoX == Value1DX &&
               ATrafoY == Value1DY) {
        return LogLogPreset;
    }
    return Plot1DBlankPreset;
}

// The range edits and the cursor values of the info line both use this, so they show numbers in
// the same form.
QString FormatRangeValue(double AValue) {
    return FormatControlValue(AValue);
}

TPlot1DSettingsFrame::TPlot1DSettingsFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TPlot1DSettingsFrame>()),
      DesignOption(frm1DSettingsErrorBars) {
    ui->setupUi(this);
    // Wires both axes with the same code. The lambdas take xAxis by value, as the loop variable is
    // gone when they run.
    for (const bool xAxis : {true, false}) {
        QRadioButton* autoButton = xAxis ? ui->XAutoRadioButton : ui->YAutoRadioButton;
        QRadioButton* manualButton = xAxis ? ui->XManualRadioButton : ui->YManualRadioButton;
        // Both buttons of a pair lead to the same handler, which looks at the manual button to see
        // what was chosen.
        connect(autoButton, &QRadioButton::clicked, this,
                [this, xAxis] { radioButtonsClicked(xAxis); });
        connect(manualButton, &QRadioButton::clicked, this,
                [this, xAxis] { radioButtonsClicked(xAxis); });
        // The callback's result is the reverse of applyRange: true means the input was accepted,
        // and without a chart there is nothing to refuse. The limits are checked against the axis
        // style in force.
        for (QLineEdit* edit : xAxis ? std::array{ui->XMinEdit, ui->XMaxEdit}
                                     : std::array{ui->YMinEdit, ui->YMaxEdit})
            BindNumericEdit(edit, InputKindFloat, [this, xAxis] {
                const TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
                if (!chart)
                    return true;
                return !applyRange(xAxis, xAxis ? chart->Properties.AxisStyleX
                                                : chart->Properties.AxisStyleY);
            });
        // The activated signal comes from the user's choice and not from setCurrentIndex, so code
        // that sets a box has to call the handler itself, as presetChosen does.
        connect(xAxis ? ui->XTrafoComboBox : ui->YTrafoComboBox, &QComboBox::activated, this,
                [this, xAxis] { trafoChanged(xAxis); });
        connect(xAxis ? ui->XStyleComboBox : ui->YStyleComboBox, &QComboBox::activated, this,
                [this, xAxis] { styleChanged(xAxis); });
    }
    connect(ui->PlotTrafoComboBox, &QComboBox::activated, this, [this] { presetChosen(); });
    connect(ui->PlotTypeComboBox, &QComboBox::activated, this, [this] { plotTypeChanged(); });
    connect(ui->ErrorBarsCheckBox, &QCheckBox::clicked, this, [this] { errorBarsClicked(); });
    connect(ui->PrintBitBtn, &QPushButton::clicked, this,
            [this] { outputClicked(OutputDestinationPrint); });
    connect(ui->SaveBitBtn, &QPushButton::clicked, this,
            [this] { outputClicked(OutputDestinationSave); });
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            [this] { outputClicked(OutputDestinationClipboard); });
}

TPlot1DSettingsFrame::~TPlot1DSettingsFrame() = default;

void TPlot1DSettingsFrame::DesignFrame(TPlot1DChartFrame* AAssociatedPlotChartFrame,
                                       TPlot1DContentFrame* AAssociatedPlotContentYFrame,
                                       TPlot1DSettingsFrameOption AOption) {
    AssociatedPlotChartFrame = AAssociatedPlotChartFrame;
    AssociatedPlotContentYFrame = AAssociatedPlotContentYFrame;
    DesignOption = AOption;
}

TLanguage TPlot1DSettingsFrame::language() const {
    return AssociatedPlotChartFrame ? AssociatedPlotChartFrame->Properties.Language : English;
}

QString TPlot1DSettingsFrame::windowTitle() const {
    return AssociatedPlotChartFrame ? AssociatedPlotChartFrame->Properties.OutputWindowTitle
                                    : QString();
}

void TPlot1DSettingsFrame::InitFrame() {
    if (AssociatedPlotChartFrame) {
        TPlot1DChartFrame::TProperties& properties = AssociatedPlotChartFrame->Properties;
        if (DesignOption == frm1DSettingsNoErrorBars) {
            // With the box hidden the user could not switch error bars off, so they are switched
            // off here whatever the Properties said.
            properties.ErrorBars = false;
            ui->ErrorBarsCheckBox->hide();
        } else {
            ui->ErrorBarsCheckBox->show();
            ui->ErrorBarsCheckBox->setChecked(properties.ErrorBars);
        }
    }
    // Brings the enabled state of the edits and the chart's automatic flags in line with the radio
    // buttons as they stand.
    radioButtonsClicked(true);
    radioButtonsClicked(false);
    SetFrameVisible(false);
}

void TPlot1DSettingsFrame::SetFrameVisible(bool AVisible) {
    ui->BasicPanel->setVisible(AVisible);
}

void TPlot1DSettingsFrame::SetXYAxesToAuto() {
    checkRadioButtons(false);
}

void TPlot1DSettingsFrame::SetXYAxesToManual() {
    checkRadioButtons(true);
}

// Checking a radio button that was not checked runs its handler, as a click does.
void TPlot1DSettingsFrame::checkRadioButtons(bool manual) {
    for (const bool xAxis : {true, false}) {
        QRadioButton* button = xAxis ? (manual ? ui->XManualRadioButton : ui->XAutoRadioButton)
                                     : (manual ? ui->YManualRadioButton : ui->YAutoRadioButton);
        // An axis already in the wanted mode is skipped, so its limits are not read and set again.
        if (!button->isChecked()) {
            // setChecked does not emit clicked, so the handler is called explicitly.
            button->setChecked(true);
            radioButtonsClicked(xAxis);
        }
    }
}

// Only fills the edits. The chart takes the values when applyRange runs, for example on the change
// to manual, so fill them before calling SetXYAxesToManual.
void TPlot1DSettingsFrame::SetXYEdits(double AXMin, double AXMax, double AYMin, double AYMax) {
    ui->XMinEdit->setText(FormatRangeValue(AXMin));
    ui->XMaxEdit->setText(FormatRangeValue(AXMax));
    ui->YMinEdit->setText(FormatRangeValue(AYMin));
    ui->YMaxEdit->setText(FormatRangeValue(AYMax));
}

// True when the input is wrong; then the axis keeps its range.
bool TPlot1DSettingsFrame::applyRange(bool xAxis, TAxisStyle style) {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    const TPlot1DAxis axis = xAxis ? Plot1DAxisBottom : Plot1DAxisLeft;
    // On an automatic axis the edits are not in force: their content is not checked and a change
    // of style may go ahead.
    if (!chart || chart->AxisAutomatic(axis))
        return false;
    QLineEdit* minEdit = xAxis ? ui->XMinEdit : ui->YMinEdit;
    QLineEdit* maxEdit = xAxis ? ui->XMaxEdit : ui->YMaxEdit;
    const TLanguage lang = language();
    const QString title = windowTitle();
    // Both edits are tested, each failing one with its message.
    bool wrong = CheckEditValueDefaultWithMessage(minEdit, nullptr, InputKindFloat, title,
                                                  ResultNotFloatNumber, lang);
    // The call stands to the left of the "or", so a failure of the first edit does not skip the
    // test of the second.
    wrong = CheckEditValueDefaultWithMessage(maxEdit, nullptr, InputKindFloat, title,
                                             ResultNotFloatNumber, lang) ||
            wrong;
    if (wrong)
        return true;
    const double minimum = StrToFloatOrUndefined(minEdit->text());
    const double maximum = StrToFloatOrUndefined(maxEdit->text());
    // The style is a parameter because styleChanged tests a style that is not yet in the
    // Properties. Limits of 0 and 10 pass on a linear axis, but on a logarithmic one the minimum
    // is refused, as it has to be positive.
    if (style == AxisLogarithmic) {
        wrong = CheckEditValueDefaultWithMessage(minEdit, nullptr, InputKindFloatPositive, title,
                                                 ResultNotAllowedOnLogAxis, lang);
        wrong = CheckEditValueDefaultWithMessage(maxEdit, nullptr, InputKindFloatPositive, title,
                                                 ResultNotAllowedOnLogAxis, lang) ||
                wrong;
        if (wrong)
            return true;
    }
    // Equal limits such as 5 and 5 are refused too. Written as a negation, the test also refuses a
    // NaN, for which every comparison with < is false.
    if (!(minimum < maximum)) {
        ShowMessageBox(
            ResultCodeMessage(ResultNotMinLessThanMaxAxis, lang, xAxis ? u"X"_s : u"Y"_s), title,
            OK, Error);
        return true;
    }
    // Reached only when all tests have passed, so the chart gets both limits together or neither.
    chart->SetAxisMinMax(axis, minimum, maximum);
    return false;
}

// Switches one axis between automatic and manual according to the state of its manual button.
// Callers therefore set the button first.
void TPlot1DSettingsFrame::radioButtonsClicked(bool xAxis) {
    const bool manual = (xAxis ? ui->XManualRadioButton : ui->YManualRadioButton)->isChecked();
    (xAxis ? ui->XMinEdit : ui->YMinEdit)->setEnabled(manual);
    (xAxis ? ui->XMaxEdit : ui->YMaxEdit)->setEnabled(manual);
    (xAxis ? ui->XToLabel : ui->YToLabel)->setEnabled(manual);
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    // Has to come before applyRange, which does nothing while the chart still reports the axis as
    // automatic.
    chart->SetAxisAutomatic(xAxis ? Plot1DAxisBottom : Plot1DAxisLeft, !manual);
    // The result is dropped on purpose: after wrong input the user has seen the message, the
    // button stays on manual and the edits stay open for correction.
    std::ignore =
        applyRange(xAxis, xAxis ? chart->Properties.AxisStyleX : chart->Properties.AxisStyleY);
}

void TPlot1DSettingsFrame::trafoChanged(bool xAxis) {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    // The index is cast straight to the enum, so the names in the box must keep the enum's order.
    // A box without a selection has index -1, which is taken as 0.
    if (xAxis)
        chart->Properties.ValueTrafoX =
            static_cast<TValue1DTrafoX>(std::max(ui->XTrafoComboBox->currentIndex(), 0));
    else
        chart->Properties.ValueTrafoY =
            static_cast<TValue1DTrafoY>(std::max(ui->YTrafoComboBox->currentIndex(), 0));
    // Reads the transform just stored, so it has to follow the assignment.
    selectMatchingPreset();
    chart->UpdateAllCurves();
}

void TPlot1DSettingsFrame::styleChanged(bool xAxis) {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    QComboBox* box = xAxis ? ui->XStyleComboBox : ui->YStyleComboBox;
    // A reference into the chart's Properties: the assignment further down changes the chart's
    // style, not a local copy.
    TAxisStyle& style = xAxis ? chart->Properties.AxisStyleX : chart->Properties.AxisStyleY;
    const TAxisStyle newStyle = box->currentIndex() == 1 ? AxisLogarithmic : AxisLinear;
    // The new style is tried on the manual limits before anything is stored. With x from 0 to 1
    // and "log" chosen, the 0 is refused, the box goes back to "lin" and the chart stays as it
    // was. When the limits fit, applyRange has already set them.
    if (applyRange(xAxis, newStyle)) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(style);
        return;
    }
    style = newStyle;
    selectMatchingPreset();
    chart->UpdateAllCurves();
    chart->SetAxisStyles();
}

// Applies a preset as if the user had set the four boxes one after the other, so each step stores
// its value and updates the curves through its usual handler.
void TPlot1DSettingsFrame::presetChosen() {
    const int preset = ui->PlotTrafoComboBox->currentIndex();
    // An entry that is no preset changes nothing; the box goes back to the entry that matches the
    // settings in force.
    if (preset < 0 || preset >= Plot1DPresetCount) {
        selectMatchingPreset();
        return;
    }
    // Fetched before the steps below, because their handlers move the preset box. Going from
    // Lin-Lin to Guinier Sphere it turns blank after the x transform and reaches entry 1 after the
    // y transform.
    const TPlot1DPreset& values = Plot1DPresets[static_cast<std::size_t>(preset)];
    const auto choose = [](QComboBox* box, int index) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    };
    choose(ui->XTrafoComboBox, values.TrafoX);
    trafoChanged(true);
    choose(ui->YTrafoComboBox, values.TrafoY);
    trafoChanged(false);
    choose(ui->XStyleComboBox, values.StyleX);
    // A style can be refused by manual limits. If Log-Log is chosen while the x minimum is 0 and
    // the y limits are positive, x stays linear, y becomes logarithmic and the preset box ends up
    // blank.
    styleChanged(true);
    choose(ui->YStyleComboBox, values.StyleY);
    styleChanged(false);
}

// Goes by the Properties and not by the boxes, so a style that was refused does not count.
void TPlot1DSettingsFrame::selectMatchingPreset() {
    const TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    const TPlot1DChartFrame::TProperties& properties = chart->Properties;
    const QSignalBlocker blocker(ui->PlotTrafoComboBox);
    ui->PlotTrafoComboBox->setCurrentIndex(
        MatchingPreset(properties.ValueTrafoX, properties.ValueTrafoY, properties.AxisStyleX,
                       properties.AxisStyleY));
}

void TPlot1DSettingsFrame::plotTypeChanged() {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    // As with the transforms, the position in the box is the enum value, and no selection is taken
    // as 0.
    chart->Properties.PlotType =
        static_cast<TPlot1DType>(std::max(ui->PlotTypeComboBox->currentIndex(), 0));
    chart->SetPlotTypeAndContent();
}

void TPlot1DSettingsFrame::errorBarsClicked() {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart)
        return;
    chart->Properties.ErrorBars = ui->ErrorBarsCheckBox->isChecked();
    chart->SetPlotTypeAndContent();
}

// The Y list is passed on as it is and may be null, since the owner need not provide one.
void TPlot1DSettingsFrame::outputClicked(TOutputDestination destination) {
    if (AssociatedPlotChartFrame)
        OpenChart1DOutput(*AssociatedPlotChartFrame, AssociatedPlotContentYFrame, destination);
}

// Asks for the mouse position itself instead of taking an event, so it can be called at any
// moment. A hidden chart leaves the old text in place.
void TPlot1DSettingsFrame::UpdateInfo() {
    TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    if (!chart || !chart->isVisible())
        return;
    QWidget* screen = chart->ScreenChartWidget();
    const QPointF values = chart->ChartValuesAt(screen->mapFromGlobal(QCursor::pos()));
    // Both limits belong to the axis range. The values are in transformed units, as the axes show
    // them.
    const auto inside = [chart](TPlot1DAxis axis, double value) {
        return value >= chart->AxisMinimum(axis) && value <= chart->AxisMaximum(axis);
    };
    QString text;
    Qt::Alignment alignment;
    // The position has to lie within the chart's widget and within both axis ranges; the second
    // test leaves out the margins around the plot area, where the summary is shown instead.
    if (screen->rect().contains(screen->mapFromGlobal(QCursor::pos())) &&
        inside(Plot1DAxisBottom, values.x()) && inside(Plot1DAxisLeft, values.y())) {
        text = FormatText(InfoCursorText,
                          {FormatRangeValue(values.x()), FormatRangeValue(values.y())});
        alignment = Qt::AlignRight | Qt::AlignVCenter;
    } else {
        const TPlotStatistics& statistics = chart->PlotStatistics;
        text = FormatText(InfoTotalText, {QString::number(statistics.CurvesVisible),
                                          QString::number(statistics.PointsTotal)});
        // Zero counts are left out. Two curves with 300 points, 5 of them invalid, give " Curves:
        // 2, Points: 300 total, 5 invalid for axis" in English.
        if (statistics.PointsInvalid > 0)
            text += FormatText(InfoInvalidText, {QString::number(statistics.PointsInvalid)});
        if (statistics.PointsOutOfLimits > 0)
            text +=
                FormatText(InfoOutOfLimitsText, {QString::number(statistics.PointsOutOfLimits)});
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    ui->InfoStaticText->setText(text);
    ui->InfoStaticText->setAlignment(alignment);
    // The chart gets the same line because with internal settings this frame sits in a dialog of
    // its own.
    chart->SetInfoInternalText(text, alignment);
}

void TPlot1DSettingsFrame::UpdateLanguage() {
    const TLanguage lang = language();
    const TPlot1DChartFrame* chart = AssociatedPlotChartFrame;
    // A copy, so that the default Properties can stand in when there is no chart.
    const TPlot1DChartFrame::TProperties properties =
        chart ? chart->Properties : TPlot1DChartFrame::TProperties();
    // Refilling drops the selections, so each box gets its index back from the Properties.
    FillBox(ui->XTrafoComboBox, ToList(Value1DTrafoXNames), properties.ValueTrafoX);
    FillBox(ui->YTrafoComboBox, ToList(Value1DTrafoYNames), properties.ValueTrafoY);
    FillBox(ui->XStyleComboBox, AxisStyleNames, properties.AxisStyleX);
    FillBox(ui->YStyleComboBox, AxisStyleNames, properties.AxisStyleY);
    // Starts on the blank preset, which remains when there is no chart; otherwise the next call
    // selects the matching one.
    FillBox(ui->PlotTrafoComboBox, ToList(Plot1DPresetNames), Plot1DBlankPreset);
    selectMatchingPreset();

    ui->SettingsGroupBox->setTitle(LanguageTextOf(Plot1DSettingsFrameTexts.SettingsGroupBox, lang));
    ui->XAutoRadioButton->setText(LanguageTextOf(Plot1DSettingsFrameTexts.Auto, lang));
    ui->YAutoRadioButton->setText(LanguageTextOf(Plot1DSettingsFrameTexts.Auto, lang));
    ui->XToLabel->setText(LanguageTextOf(Plot1DSettingsFrameTexts.To, lang));
    ui->YToLabel->setText(LanguageTextOf(Plot1DSettingsFrameTexts.To, lang));
    ui->ErrorBarsCheckBox->setText(LanguageTextOf(Plot1DSettingsFrameTexts.ErrorBars, lang));
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, lang));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, lang));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, lang));
    // The cursor text has no translations; the other info texts are kept in the current language
    // so that UpdateInfo need not look them up each time.
    InfoCursorText = InfoCursorPattern;
    InfoTotalText = LanguageTextOf(Plot1DSettingsFrameTexts.InfoTotal, lang);
    InfoInvalidText = LanguageTextOf(Plot1DSettingsFrameTexts.InfoInvalid, lang);
    InfoOutOfLimitsText = LanguageTextOf(Plot1DSettingsFrameTexts.InfoOutOfLimits, lang);
    QStringList plotTypes;
    // The order of the texts has to be that of TPlot1DType, because plotTypeChanged turns the
    // index back into the type.
    for (const TLanguageText& text : Plot1DSettingsFrameTexts.PlotType)
        plotTypes << LanguageTextOf(text, lang);
    FillBox(ui->PlotTypeComboBox, plotTypes, properties.PlotType);
    // Comes last, as it uses the texts set above; the line changes language at once.
    UpdateInfo();
}
