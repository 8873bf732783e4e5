/*
 * Turns the auto/manual buttons, the typed cell and level ranges and the level scroll bar into
 * range calls on one bound chart frame, and shows that frame's ranges, mouse cell and resolution.
 * User input goes through a handler to applyRange or ApplyLevelRange, which check the text and end
 * in the chart's ApplyXYRange or ApplyLRange. SetXYEdits, SetLEdits and SetLScrollBar carry ranges
 * the other way, into the edits and the bar. DesignFrame must bind the chart first: without one
 * the range and output handlers change nothing in a chart. The automatic flags live in the chart,
 * and the handlers set them before they apply a range.
 */
#include "output/frmPlot2DSettings.h"

#include "output/Plot2DCore.h"
#include "output/TextOutput.h"
#include "output/frmPlot2DChart.h"
#include "toolbox/MyFormat.h"
#include "toolbox/MyInterface.h"
#include "toolbox/MyStrings.h"
#include "toolbox/NumericEdit.h"
#include "toolbox/Reporting.h"
#include "ui_frmPlot2DSettings.h"

#include <QScrollBar>
#include <algorithm>

using namespace Qt::StringLiterals;

// UpdateInfo looks for the placeholders %3.1f, %3d and %s as literal text, so a translation must
// keep them character for character. The two %3d are told apart by position alone: X has to come
// before Y.
const TPlot2DSettingsTexts Plot2DSettingsTexts = {
    .Settings = {u"Plot settings"_s, u"Grafikeinstellungen"_s, u"Opciones de gráfica"_s},
    .To = {u"to"_s, u"bis"_s, u"a"_s},
    .Resolution = {u"Resolution: 1 cell = %3.1f pixels"_s, u"Auflösung: 1 Zelle = %3.1f Pixel"_s,
                   u"Resolución: 1 celda = %3.1f píxeles"_s},
    .Cursor = {u"X = %3d  |  Y = %3d  |  I = %s"_s, u"X = %3d  |  Y = %3d  |  I = %s"_s,
               u"X = %3d  |  Y = %3d  |  I = %s"_s},
    .Mouse = {u"Mouse: LEFT=Zoom | MIDDLE=Shift | RIGHT = Mask"_s,
              u"Maus: LINKS=Zoom | MITTE=Schieben | RECHTS=Maske"_s,
              u"~Mouse: IZQ=Zoom | MED=Shift | DERECHO=Máscara"_s},
};

namespace {
// One text for all languages, so it stands outside the table above.
const QString AutoText = u"auto"_s;

// Input kinds of the edits: cell indexes are whole numbers >= 0, levels any float, and levels
// on a logarithmic scale floats > 0.
constexpr int CellInputKind = InputKindIntegerNotNegative;
constexpr int LevelInputKind = InputKindFloat;
// Zero and negative levels have no logarithm, hence the narrower kind.
constexpr int LogLevelInputKind = InputKindFloatPositive;
// A click into the bar's trough moves the level window by a tenth of the data range.
constexpr int LevelScrollBarLargeChange = 30000;
// A click on an arrow moves the window a tenth as far as a click into the trough.
constexpr int LevelScrollBarSmallChange = 3000;

// Replaces the first occurrence of the placeholder.
void FillFirst(QString& text, const QString& placeholder, const QString& value) {
    // A text without the placeholder stays as it is. Because only the first match is replaced, two
    // calls with the same placeholder fill its two places from left to right.
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

} // namespace

TPlot2DSettingsFrame::TPlot2DSettingsFrame(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::TPlot2DSettingsFrame>()) {
    ui->setupUi(this);
    // Checked before the signals are connected, so no handler runs while the edits are still
    // unbound. DesignFrame runs the handlers itself later.
    ui->XAutoRadioButton->setChecked(true);
    ui->YAutoRadioButton->setChecked(true);
    ui->LAutoRadioButton->setChecked(true);
    // A change of choice toggles both buttons of a pair; reacting only to the one that becomes
    // checked runs the handler once per change.
    const auto onChecked = [this](QRadioButton* button, void (TPlot2DSettingsFrame::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(ui->XAutoRadioButton, &TPlot2DSettingsFrame::XAutoManualRadioButtonsOnClick);
    onChecked(ui->XManualRadioButton, &TPlot2DSettingsFrame::XAutoManualRadioButtonsOnClick);
    onChecked(ui->YAutoRadioButton, &TPlot2DSettingsFrame::YAutoManualRadioButtonsOnClick);
    onChecked(ui->YManualRadioButton, &TPlot2DSettingsFrame::YAutoManualRadioButtonsOnClick);
    onChecked(ui->LAutoRadioButton, &TPlot2DSettingsFrame::LAutoManualRadioButtonsOnClick);
    onChecked(ui->LManualRadioButton, &TPlot2DSettingsFrame::LAutoManualRadioButtonsOnClick);

    // The apply function is captured by value, so the callbacks stay valid after the local lambdas
    // below have gone out of scope. The title given here is only a start value; updateEditChecks
    // replaces it once a chart is bound.
    const auto bind = [this](QLineEdit* edit, int kind, TResultCode code, auto apply) {
        return BindNumericEdit(edit, nullptr, kind, title(), code, [this, apply] { apply(); });
    };
    const auto applyX = [this] { applyRange(AxisX); };
    const auto applyY = [this] { applyRange(AxisY); };
    const auto applyL = [this] { ApplyLevelRange(); };
    XMinCheck = bind(ui->XMinEdit, CellInputKind, ResultNotIntegerNumber, applyX);
    XMaxCheck = bind(ui->XMaxEdit, CellInputKind, ResultNotIntegerNumber, applyX);
    YMinCheck = bind(ui->YMinEdit, CellInputKind, ResultNotIntegerNumber, applyY);
    YMaxCheck = bind(ui->YMaxEdit, CellInputKind, ResultNotIntegerNumber, applyY);
    // The level edits are bound as any float because the logarithmic scale can be switched on or
    // off later. The test for values above zero is made in ApplyLevelRange, with the scale then in
    // use.
    LMinCheck = bind(ui->LMinEdit, LevelInputKind, ResultNotFloatNumber, applyL);
    LMaxCheck = bind(ui->LMaxEdit, LevelInputKind, ResultNotFloatNumber, applyL);

    QScrollBar* bar = ui->LRangeScrollBar;
    connect(bar, &QScrollBar::valueChanged, this, &TPlot2DSettingsFrame::LRangeScrollBarOnChange);
    // The bar's page is the width of the level window; a click into the trough moves by the
    // large change instead.
    connect(bar, &QScrollBar::actionTriggered, this, [bar](int action) {
        // When actionTriggered arrives, the slider position has already moved by a page but
        // value() is still the old one. Setting the position from value() therefore replaces the
        // page step instead of adding to it, and the bar keeps the result within its limits.
        if (action == QAbstractSlider::SliderPageStepAdd)
            bar->setSliderPosition(bar->value() + LevelScrollBarLargeChange);
        else if (action == QAbstractSlider::SliderPageStepSub)
            bar->setSliderPosition(bar->value() - LevelScrollBarLargeChange);
    });
    connect(ui->PrintBitBtn, &QPushButton::clicked, this,
            &TPlot2DSettingsFrame::PrintBitBtnOnClick);
    connect(ui->SaveBitBtn, &QPushButton::clicked, this, &TPlot2DSettingsFrame::SaveBitBtnOnClick);
    connect(ui->ClipboardBitBtn, &QPushButton::clicked, this,
            &TPlot2DSettingsFrame::ClipboardBitBtnOnClick);
    // Comes last because it writes into the widgets and the edit checks made above.
    UpdateLanguage();
}

// Defined here, where the Ui class is complete, as the unique_ptr needs the full type to delete
// it.
TPlot2DSettingsFrame::~TPlot2DSettingsFrame() = default;

void TPlot2DSettingsFrame::DesignFrame(TPlot2DChartFrame* AAssociatedPlotChartFrame) {
    AssociatedPlotChartFrame = AAssociatedPlotChartFrame;
    QScrollBar* bar = ui->LRangeScrollBar;
    {
        // Changing the limits can change the bar's value; blocked signals keep that from reaching
        // the chart as a new level range.
        const QSignalBlocker blocker(bar);
        bar->setMinimum(0);
        // The window starts as wide as the whole bar, which leaves no travel: maximum plus page
        // step equals LevelScrollBarMaximum, the rule SetLScrollBar keeps too.
        bar->setPageStep(LevelScrollBarMaximum);
        bar->setMaximum(0);
        bar->setSingleStep(LevelScrollBarSmallChange);
    }
    // Called directly because the "auto" buttons may already be checked, and then checking them
    // again would send no signal. The chart is bound by now, so its flags and ranges follow the
    // buttons.
    XAutoManualRadioButtonsOnClick();
    YAutoManualRadioButtonsOnClick();
    LAutoManualRadioButtonsOnClick();
    SetFrameVisible(false);
}

void TPlot2DSettingsFrame::SetFrameVisible(bool AVisible) {
    ui->BasicPanel->setVisible(AVisible);
    // The data size may have changed since the last call, so the cell limits of the edits are
    // renewed along with the info line.
    updateEditChecks();
    UpdateInfo();
}

void TPlot2DSettingsFrame::SetXYAxesToAuto() {
    // If X is already on "auto" this sends no signal and applies nothing again. Otherwise its
    // handler also switches Y, and the next line finds nothing left to do.
    ui->XAutoRadioButton->setChecked(true);
    ui->YAutoRadioButton->setChecked(true);
}

void TPlot2DSettingsFrame::SetXYAxesToManual() {
    // A real switch to manual applies the texts then in the edits at once, by way of the button's
    // handler.
    ui->XManualRadioButton->setChecked(true);
    ui->YManualRadioButton->setChecked(true);
}

void TPlot2DSettingsFrame::SetLevelsToAuto() {
    // A button that is already checked sends no signal, so the handler is called by hand; this way
    // the levels follow a new data range even when the choice was "auto" before.
    if (ui->LAutoRadioButton->isChecked())
        LAutoManualRadioButtonsOnClick();
    else
        ui->LAutoRadioButton->setChecked(true);
}

void TPlot2DSettingsFrame::SetXYEdits(double AXMin, double AXMax, double AYMin, double AYMax) {
    // Axis limits lie half a cell outside the first and last cell: an axis from -0.5 to 127.5
    // shows as cells 0 to 127.
    ui->XMinEdit->setText(FormatPlotValue(AXMin + 0.5));
    ui->XMaxEdit->setText(FormatPlotValue(AXMax - 0.5));
    ui->YMinEdit->setText(FormatPlotValue(AYMin + 0.5));
    ui->YMaxEdit->setText(FormatPlotValue(AYMax - 0.5));
}

void TPlot2DSettingsFrame::SetLEdits(double ALMin, double ALMax) {
    if (AssociatedPlotChartFrame == nullptr)
        return;
    const TValue2DTrafo trafo = AssociatedPlotChartFrame->Properties.DataTrafoType;
    // The arguments are in transformed units, the edits in data units: on the logarithmic scale a
    // level of 2 is shown as 100.
    ui->LMinEdit->setText(FormatPlotValue(InverseTransformValue2D(trafo, ALMin)));
    ui->LMaxEdit->setText(FormatPlotValue(InverseTransformValue2D(trafo, ALMax)));
}

void TPlot2DSettingsFrame::SetLScrollBar(double ALMin, double ALMax) {
    if (AssociatedPlotChartFrame == nullptr)
        return;
    int position = 0;
    int pageSize = 0;
    LevelScrollBarWindow(ALMin, ALMax, AssociatedPlotChartFrame->DataMinTrafo,
                         AssociatedPlotChartFrame->DataMaxTrafo, position, pageSize);
    QScrollBar* bar = ui->LRangeScrollBar;
    // A negative page size leaves page and maximum as they were. Otherwise both are set before the
    // value, since the bar cuts a value off at its current maximum.
    if (pageSize >= 0) {
        bar->setPageStep(pageSize);
        bar->setMaximum(LevelScrollBarMaximum - pageSize);
    }
    // A change of value here sends valueChanged, which leads back to ApplyLRange unless the
    // chart's SkipScrollBarOnChangeEvent is set during the call.
    bar->setValue(std::min(position, bar->maximum()));
}

void TPlot2DSettingsFrame::UpdateInfo() {
    const TPlot2DChartFrame* chart = AssociatedPlotChartFrame;
    if (chart == nullptr || !chart->AnyDataFileLoaded) {
        ui->InfoLabel->clear();
        ui->ResolutionLabel->clear();
        return;
    }
    const TPlot2DChartFrame::TAxisInterval bottom = chart->BottomAxisInterval();
    const TPlot2DChartFrame::TAxisInterval left = chart->LeftAxisInterval();
    const std::optional<QPoint> mouse = chart->ScreenChartMousePosition();
    // The mouse help stays when the pointer is outside the visible axis ranges. Inside them but
    // not on a cell of the data, the label is left empty.
    QString info = MouseText;
    if (mouse) {
        const QPointF value = chart->ScreenChartValueAt(*mouse);
        if (value.x() >= bottom.Min && value.x() <= bottom.Max && value.y() >= left.Min &&
            value.y() <= left.Max) {
            // A cell reaches half a unit to each side of its index, so rounding finds it: 2.6
            // belongs to cell 3, which covers 2.5 to 3.5.
            const std::optional<std::int32_t> x = RoundToInt32(value.x());
            const std::optional<std::int32_t> y = RoundToInt32(value.y());
            const TFloat2DArray& data = chart->CurrentData;
            // The row is tested before its length is read, and each row is measured by itself, so
            // no index can leave the array even when the data differ from the axes.
            const bool exists = x && y && *y >= 0 && static_cast<std::size_t>(*y) < data.size() &&
                                *x >= 0 && static_cast<std::size_t>(*x) < data[*y].size();
            info.clear();
            if (exists) {
                const double cell =
                    data[static_cast<std::size_t>(*y)][static_cast<std::size_t>(*x)];
                info = CursorText;
                FillFirst(info, u"%3d"_s, FormatInteger(*x, 3));
                FillFirst(info, u"%3d"_s, FormatInteger(*y, 3));
                FillFirst(info, u"%s"_s, chart->FormatDataValue(cell));
            }
        }
    }
    ui->InfoLabel->setText(info);
    const double cells = bottom.Max - bottom.Min;
    // Pixels per cell: 512 pixels over an axis from -0.5 to 127.5, which is 128 cells, give 4.0.
    // An empty interval gives 0 instead of a division by zero.
    const double resolution = cells > 0.0 ? chart->ScreenChartPlotWidth() / cells : 0.0;
    QString text = ResolutionText;
    FillFirst(text, u"%3.1f"_s, FormatFloat("%3.1f", resolution));
    ui->ResolutionLabel->setText(text);
}

void TPlot2DSettingsFrame::UpdateLanguage() {
    const TLanguage lang = language();
    ui->SettingsGroupBox->setTitle(LanguageTextOf(Plot2DSettingsTexts.Settings, lang));
    for (QRadioButton* button : {ui->XAutoRadioButton, ui->YAutoRadioButton, ui->LAutoRadioButton})
        button->setText(AutoText);
    ui->XLabel->setText(u"X:"_s);
    ui->YLabel->setText(u"Y:"_s);
    ui->LLabel->setText(u"I:"_s);
    ui->PrintBitBtn->setText(LanguageTextOf(TextOutputTexts.PrintButton, lang));
    ui->SaveBitBtn->setText(LanguageTextOf(TextOutputTexts.SaveButton, lang));
    ui->ClipboardBitBtn->setText(LanguageTextOf(TextOutputTexts.ClipboardButton, lang));
    for (QLabel* label : {ui->XToLabel, ui->YToLabel, ui->LToLabel})
        label->setText(LanguageTextOf(Plot2DSettingsTexts.To, lang));
    // These three are kept as templates for UpdateInfo, which fills a copy on each call; they must
    // be renewed before it runs below.
    ResolutionText = LanguageTextOf(Plot2DSettingsTexts.Resolution, lang);
    CursorText = LanguageTextOf(Plot2DSettingsTexts.Cursor, lang);
    MouseText = LanguageTextOf(Plot2DSettingsTexts.Mouse, lang);
    updateEditChecks();
    UpdateInfo();
}

void TPlot2DSettingsFrame::XAutoManualRadioButtonsOnClick() {
    axisChoiceClicked(AxisX);
}

void TPlot2DSettingsFrame::YAutoManualRadioButtonsOnClick() {
    axisChoiceClicked(AxisY);
}

void TPlot2DSettingsFrame::LAutoManualRadioButtonsOnClick() {
    const bool automatic = ui->LAutoRadioButton->isChecked();
    // ApplyLevelRange reads this flag to choose between the data range and the edits, so it is set
    // first.
    if (AssociatedPlotChartFrame != nullptr)
        AssociatedPlotChartFrame->DataAutomatic = automatic;
    enableTypedRange(ui->LMinEdit, ui->LMaxEdit, ui->LToLabel, !automatic);
    ApplyLevelRange();
}

// The axis is automatic exactly when its "auto" is checked; then the other axis takes the same
// choice, so X and Y are always both "auto" or both manual.
void TPlot2DSettingsFrame::axisChoiceClicked(TAxis axis) {
    const bool x = axis == AxisX;
    QRadioButton* autoButton = x ? ui->XAutoRadioButton : ui->YAutoRadioButton;
    QRadioButton* manualButton = x ? ui->XManualRadioButton : ui->YManualRadioButton;
    const bool automatic = autoButton->isChecked();
    if (AssociatedPlotChartFrame != nullptr) {
        // applyRange asks the chart, not the button, whether the axis is automatic; the flag has
        // to be right before that call.
        if (x)
            AssociatedPlotChartFrame->SetBottomAxisAutomatic(automatic);
        else
            AssociatedPlotChartFrame->SetLeftAxisAutomatic(automatic);
    }
    if (x)
        enableTypedRange(ui->XMinEdit, ui->XMaxEdit, ui->XToLabel, !automatic);
    else
        enableTypedRange(ui->YMinEdit, ui->YMaxEdit, ui->YToLabel, !automatic);
    updateEditChecks();
    // The range is applied before the other axis follows. Switching the other pair runs this
    // method again for that axis, so a change applies the range twice, the second time with the
    // other axis as the typed side. That inner call finds this pair already set, no signal is
    // sent, and the exchange ends.
    applyRange(axis);
    (x ? ui->YAutoRadioButton : ui->XAutoRadioButton)->setChecked(autoButton->isChecked());
    (x ? ui->YManualRadioButton : ui->XManualRadioButton)->setChecked(manualButton->isChecked());
}

void TPlot2DSettingsFrame::enableTypedRange(QLineEdit* minEdit, QLineEdit* maxEdit, QLabel* toLabel,
                                            bool enabled) {
    minEdit->setEnabled(enabled);
    maxEdit->setEnabled(enabled);
    toLabel->setEnabled(enabled);
}

// The typed side of a range stays and the other side follows it, so that the cells stay
// square. A typed pair that is no range shows its message and changes nothing.
void TPlot2DSettingsFrame::applyRange(TAxis axis) {
    TPlot2DChartFrame* chart = AssociatedPlotChartFrame;
    if (chart == nullptr)
        return;
    const std::int32_t sizeX = chart->Properties.DataSizeX;
    const std::int32_t sizeY = chart->Properties.DataSizeY;
    const bool automatic =
        axis == AxisX ? chart->BottomAxisAutomatic() : chart->LeftAxisAutomatic();
    // An automatic axis shows all cells of both axes, unadjusted: 128 x 128 data give 0 to 127
    // each way.
    TCellRange range{0, sizeX - 1, 0, sizeY - 1};
    if (!automatic) {
        QLineEdit* minEdit = axis == AxisX ? ui->XMinEdit : ui->YMinEdit;
        QLineEdit* maxEdit = axis == AxisX ? ui->XMaxEdit : ui->YMaxEdit;
        QLineEdit* otherMinEdit = axis == AxisX ? ui->YMinEdit : ui->XMinEdit;
        QLineEdit* otherMaxEdit = axis == AxisX ? ui->YMaxEdit : ui->XMaxEdit;
        // The second edit is checked only if the first one passes, so the user gets at most one
        // message.
        if (CheckEditValueDefaultWithMessage(minEdit, nullptr, CellInputKind, title(),
                                             ResultNotIntegerNumber, language()) ||
            CheckEditValueDefaultWithMessage(maxEdit, nullptr, CellInputKind, title(),
                                             ResultNotIntegerNumber, language()))
            return;
        const std::int32_t min = StrToIntOrUndefined(minEdit->text());
        const std::int32_t max = StrToIntOrUndefined(maxEdit->text());
        // Equal limits are refused too, so the smallest range that can be typed is two cells, such
        // as 5 to 6.
        if (min >= max) {
            ShowResultMessage(ResultNotMinLessThanMaxAxis, axis == AxisX ? u"X"_s : u"Y"_s,
                              title());
            return;
        }
        // The other pair normally holds the range written back last; text the user left there
        // that is no range of cells gives way to the range the axis shows.
        const std::int32_t otherSize = axis == AxisX ? sizeY : sizeX;
        std::int32_t otherMin = StrToIntOrUndefined(otherMinEdit->text());
        std::int32_t otherMax = StrToIntOrUndefined(otherMaxEdit->text());
        // With 128 cells, a leftover pair of 100 and 200 is dropped because 200 is past 127. If
        // the axis then shows 9.5 to 29.5, the pair becomes 10 to 29; a limit that cannot be
        // rounded falls back to the first or last cell.
        if (IsUndefinedInteger(otherMin) || IsUndefinedInteger(otherMax) || otherMin < 0 ||
            otherMin >= otherMax || otherMax > otherSize - 1) {
            const TPlot2DChartFrame::TAxisInterval shown =
                axis == AxisX ? chart->LeftAxisInterval() : chart->BottomAxisInterval();
            otherMin = RoundToInt32(shown.Min + 0.5).value_or(0);
            otherMax = RoundToInt32(shown.Max - 0.5).value_or(otherSize - 1);
        }
        // The last argument names the axis that gives way, which is the one not typed. The range
        // is passed by reference and comes back adjusted.
        if (axis == AxisX) {
            range = {min, max, otherMin, otherMax};
            chart->AdjustXYRange(range.XMin, range.XMax, range.YMin, range.YMax, AdjustY);
        } else {
            range = {otherMin, otherMax, min, max};
            chart->AdjustXYRange(range.XMin, range.XMax, range.YMin, range.YMax, AdjustX);
        }
    }
    chart->ApplyXYRange(range.XMin, range.XMax, range.YMin, range.YMax);
}

void TPlot2DSettingsFrame::ApplyLevelRange() {
    TPlot2DChartFrame* chart = AssociatedPlotChartFrame;
    if (chart == nullptr || !chart->AnyDataFileLoaded)
        return;
    // These limits are already in transformed units, so the automatic case goes straight to
    // ApplyLRange.
    double min = chart->DataMinTrafo;
    double max = chart->DataMaxTrafo;
    if (!chart->DataAutomatic) {
        const TValue2DTrafo trafo = chart->Properties.DataTrafoType;
        for (QLineEdit* edit : {ui->LMinEdit, ui->LMaxEdit})
            if (CheckEditValueDefaultWithMessage(edit, nullptr, LevelInputKind, title(),
                                                 ResultNotFloatNumber, language()))
                return;
        // A second pass, so that text which is no number gets the number message, and a number
        // such as -5 gets the message about the logarithmic axis.
        if (trafo == Value2DLog10X)
            for (QLineEdit* edit : {ui->LMinEdit, ui->LMaxEdit})
                if (CheckEditValueDefaultWithMessage(edit, nullptr, LogLevelInputKind, title(),
                                                     ResultNotAllowedOnLogAxis, language()))
                    return;
        min = StrToFloatOrUndefined(ui->LMinEdit->text());
        max = StrToFloatOrUndefined(ui->LMaxEdit->text());
        // Compared in data units, as typed; the logarithm keeps the order, so the test also holds
        // for the transformed values.
        if (min >= max) {
            ShowResultMessage(ResultNotMinLessThanMaxAxis, u"I"_s, title());
            return;
        }
        // On the logarithmic scale, typed levels 10 and 1000 become 1 and 3.
        min = TransformValue2D(trafo, min);
        max = TransformValue2D(trafo, max);
    }
    chart->ApplyLRange(min, max);
}

void TPlot2DSettingsFrame::LRangeScrollBarOnChange() {
    TPlot2DChartFrame* chart = AssociatedPlotChartFrame;
    // The flag lets the bar be moved to match the levels without applying them a second time.
    if (chart == nullptr || chart->SkipScrollBarOnChangeEvent)
        return;
    const QScrollBar* bar = ui->LRangeScrollBar;
    double min = 0.0;
    double max = 0.0;
    // Page step and position together give the level window back within the data range. When no
    // range results, the levels stay. The auto/manual choice is not touched here.
    if (LevelRangeOfScrollBar(bar->value(), bar->pageStep(), chart->DataMinTrafo,
                              chart->DataMaxTrafo, min, max))
        chart->ApplyLRange(min, max);
}

// The three output buttons make the same call with the bound chart and differ only in the
// destination.
void TPlot2DSettingsFrame::PrintBitBtnOnClick() {
    if (AssociatedPlotChartFrame != nullptr)
        OpenChart2DOutput(*AssociatedPlotChartFrame, OutputDestinationPrint);
}

void TPlot2DSettingsFrame::SaveBitBtnOnClick() {
    if (AssociatedPlotChartFrame != nullptr)
        OpenChart2DOutput(*AssociatedPlotChartFrame, OutputDestinationSave);
}

void TPlot2DSettingsFrame::ClipboardBitBtnOnClick() {
    if (AssociatedPlotChartFrame != nullptr)
        OpenChart2DOutput(*AssociatedPlotChartFrame, OutputDestinationClipboard);
}

// The exit checks take the chart frame's title and the cell ranges of its size.
void TPlot2DSettingsFrame::updateEditChecks() {
    // One pointer stands for all six checks, which the constructor binds together.
    if (XMinCheck == nullptr)
        return;
    const QString caption = title();
    for (TNumericEdit* check : {XMinCheck, XMaxCheck, YMinCheck, YMaxCheck, LMinCheck, LMaxCheck})
        check->SetTitle(caption);
    if (AssociatedPlotChartFrame == nullptr)
        return;
    // Cell indexes start at 0, so the last one is the size less one: 127 for 128 cells. The level
    // edits get no range here.
    const double lastX = AssociatedPlotChartFrame->Properties.DataSizeX - 1;
    const double lastY = AssociatedPlotChartFrame->Properties.DataSizeY - 1;
    XMinCheck->SetRange(0, lastX);
    XMaxCheck->SetRange(0, lastX);
    YMinCheck->SetRange(0, lastY);
    YMaxCheck->SetRange(0, lastY);
}

QString TPlot2DSettingsFrame::title() const {
    return AssociatedPlotChartFrame != nullptr
               ? AssociatedPlotChartFrame->Properties.OutputWindowTitle
               : QString();
}

TLanguage TPlot2DSettingsFrame::language() const {
    // The constructor already asks for the language before a chart is bound, and then gets
    // English.
    return AssociatedPlotChartFrame != nullptr ? AssociatedPlotChartFrame->Properties.Language
                                               : English;
}
