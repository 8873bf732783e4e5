/*
 * Connects the masks with the chart frames and with the mask file controls of a window. The mask
 * methods pass cells, point flags and factors directly to or from a frame, without going through
 * the text buffer. The last function tries the mask named by a command file and shows its name or
 * the reason for refusing it.
 */
#include "datafiles/MaskFilesGui.h"

#include "output/frmPlot1DChart.h"
#include "output/frmPlot2DChart.h"
#include "toolbox/Reporting.h"

#include <QAbstractButton>
#include <QLineEdit>

void TAniMaskFile::GetFromFrame(const TPlot2DChartFrame& AFrame) {
    CopyCells(AFrame.CurrentMask());
}

void TAniMaskFile::ApplyToFrame(TPlot2DChartFrame& AFrame) {
    AFrame.ApplyMask(CellsMasked);
}

TResultCode TIsoMaskFile::CheckIfApplicableToFrame(TPlot1DChartFrame& AFrame,
                                                   QStringList& AResultTextList,
                                                   const QStringList& ACurveNames) {
    // Only the exclusion flags and the one-y-per-x rule go into the comparison; multipliers and
    // offsets play no part.
    return AFrame.CheckMask(Only1YPerXPoint, PointsExcluded, AResultTextList, ACurveNames);
}

void TIsoMaskFile::GetFromFrame(const TPlot1DChartFrame& AFrame) {
    Only1YPerXPoint = AFrame.Properties.Only1YPerX;
    MaskNegativePoints = AFrame.Properties.MaskNegative;
    CommonMultiplier = AFrame.Properties.CommonMultiplier;
    CommonOffset = AFrame.Properties.CommonOffset;
    AFrame.GetMask(IndividualMultipliers, IndividualOffsets, PointsExcluded, PointsMasked);
}

TResultCode TIsoMaskFile::ApplyToFrame(TPlot1DChartFrame& AFrame) const {
    return AFrame.ApplyMask(IndividualMultipliers, IndividualOffsets, PointsExcluded, PointsMasked);
}

void AdoptMaskFileFromHeader(const TBlockFile& ACommandFile, QLineEdit* AMaskFileNameEdit,
                             QAbstractButton* ANoMaskFileButton) {
    const TAdoptedMaskFile adopted = AdoptedMaskFileOf(ACommandFile, CurrentDetectorSize());
    if (!adopted.Named) {
        // A click, not just a changed state, so the button's connected handlers run as they would
        // for the user.
        ANoMaskFileButton->click();
        return;
    }
    // Emptied before the result is looked at, so a refused mask does not leave an earlier name in
    // the field while the message is shown.
    AMaskFileNameEdit->clear();
    if (adopted.Result == ResultOK)
        AMaskFileNameEdit->setText(adopted.FileName);
    else
        ShowMessageBox(ResultCodeMessage(adopted.Result, GlobalSettings.Language, adopted.FileName),
                       TitlePrefix, OK, Error);
}
