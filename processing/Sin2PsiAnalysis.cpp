/*
 * Turns detector counts into straight-line fits of intensity against sin^2(psi), ring by ring.
 * CellSin2Psi gives the value of one cell, TSin2PsiCells::Prepare tabulates it for the whole
 * detector, and TSin2PsiAnalysis::Fit reads that table, so Prepare has to run first with the key
 * of the data at hand. Fit goes over the cells twice: once to gather the sums of each line, once
 * to measure the scatter about the finished lines.
 */
#include "processing/Sin2PsiAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

// For example dx = 3, dy = 0 and a distance of 4 give s = 0.8 and the vector (2.4, 0, -0.8). Its
// squared length is 6.4, so a horizontal field gives 1 - 5.76 / 6.4 = 0.1 and a vertical one 1.
double CellSin2Psi(double ADX, double ADY, double ADistance, TRadialSin2Psi AField) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (AField == TRadialSin2Psi::None)
        return nan;
    const double s = ADistance / std::sqrt(ADX * ADX + ADY * ADY + ADistance * ADistance);
    const double qx = s * ADX;
    const double qy = s * ADY;
    const double qz = (s - 1) * ADistance;
    const double length = std::hypot(qx, qy, qz);
    // Straight through (the beam centre) there is no scattering vector and no angle to it.
    if (!(length > 0) || !std::isfinite(length))
        return nan;
    const double cosine = (AField == TRadialSin2Psi::Horizontal ? qx : qy) / length;
    return 1 - cosine * cosine;
}

void TSin2PsiCells::Prepare(const TKey& AKey) {
    // A key holding a NaN never equals itself, so such a table is rebuilt on each call.
    if (Built && AKey == CurrentKey)
        return;
    CurrentKey = AKey;
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // numbers.
    const auto sizeX = static_cast<std::size_t>(std::max(AKey.SizeX, 0));
    const auto sizeY = static_cast<std::size_t>(std::max(AKey.SizeY, 0));
    Sin2Psi.resize(sizeX * sizeY);
    const double distance = 1000.0 * AKey.SD;
    for (std::size_t y = 0; y < sizeY; ++y) {
        const double dy = (static_cast<double>(y) - AKey.BCY) * AKey.CellSize;
        for (std::size_t x = 0; x < sizeX; ++x) {
            const double dx = (static_cast<double>(x) - AKey.BCX) * AKey.CellSize;
            Sin2Psi[y * sizeX + x] = CellSin2Psi(dx, dy, distance, AKey.Field);
        }
    }
    Built = true;
}

bool TSin2PsiAnalysis::Fit(const TRadialGeometry& AGeometry, std::int32_t ABins,
                           const TSin2PsiCells& ACells, const TFloat2DArray& ACounts,
                           const TFloat2DArray& AErrors, const TBoolean2DArray* AMask,
                           const TBoolean2DArray* AInvalid, const TRadialBinAxis& AAxis,
                           TSin2PsiFit& AFit) {
    for (TIsoPoints* curve : {&AFit.Nuc, &AFit.Mag, &AFit.Add})
        ClearRadialCurve(*curve);
    AFit.CellsUsed.clear();
    AFit.Correlation.clear();
    const auto bins = static_cast<std::size_t>(std::max(ABins, 0));
    Regressions.resize(bins);
    for (TStatisticsXY& regression : Regressions)
        regression.Clear();
    Residuals.assign(bins, 0.0);
    const double* sin2Psi = ACells.Sin2Psi.data();
    const std::size_t cells = ACells.Sin2Psi.size();
    const auto usable = [&](std::size_t cell, std::int32_t bin) {
        // A negative bin turns into a huge number in the cast, so the one comparison rejects it as
        // well. Without a field each cell is NaN and no ring gets a fit.
        return cell < cells && static_cast<std::size_t>(bin) < bins && !std::isnan(sin2Psi[cell]);
    };

    const bool covered = ForEachRadialCell(
        AGeometry, ACounts, AErrors, AMask, AInvalid,
        [&](std::size_t cell, std::int32_t bin, double count, double) {
            // A regression holds fewer values than the detector has cells.
            if (usable(cell, bin))
                (void)Regressions[static_cast<std::size_t>(bin)].AddXY(sin2Psi[cell], count);
        });
    // The curves and lists of AFit were cleared above, so no points of an earlier file are left in
    // it.
    if (!covered)
        return false;

    std::vector<std::uint8_t> fitted(bins, 0);
    for (std::size_t j = 0; j < bins; ++j) {
        TStatisticsXY& r = Regressions[j];
        r.Calculate();
        const double n = r.DataNum;
        // Two cells always lie on a line, and equal sin^2(psi) leave no line to fit.
        fitted[j] = r.ResultCorrelatedExists && r.DataNum > 2 && r.DataMinX < r.DataMaxX &&
                    n * r.DataSumXX - r.DataSumX * r.DataSumX > 0;
    }
    (void)ForEachRadialCell(AGeometry, ACounts, AErrors, AMask, AInvalid,
                            [&](std::size_t cell, std::int32_t bin, double count, double) {
                                if (!usable(cell, bin) || !fitted[static_cast<std::size_t>(bin)])
                                    return;
                                const TStatisticsXY& r = Regressions[static_cast<std::size_t>(bin)];
                                // The residual needs the final slope and intercept, hence the
                                // second pass over the same cells.
                                const double residual =
                                    count - r.Slope * sin2Psi[cell] - r.YIntercept;
                                Residuals[static_cast<std::size_t>(bin)] += residual * residual;
                            });

    // A ring without a fit adds no point, so an index into the curves, CellsUsed and Correlation
    // counts fitted rings and is not the bin number.
    for (std::size_t j = 0; j < bins && j < AAxis.X.size(); ++j) {
        if (!fitted[j])
            continue;
        const TStatisticsXY& r = Regressions[j];
        const double n = r.DataNum;
        const double spread = n * r.DataSumXX - r.DataSumX * r.DataSumX;
        // The test for fitted rings guarantees n > 2 and spread > 0. For sin^2(psi) of 0, 0.5 and
        // 1 the spread is 3 * 1.25 - 1.5^2 = 1.5, so the errors are 0.91 sigma for Nuc and 1.41
        // sigma for Mag.
        const double sigma = std::sqrt(Residuals[j] / (n - 2));
        const double nucError = sigma * std::sqrt(r.DataSumXX / spread);
        const double magError = sigma * std::sqrt(n / spread);
        AddRadialPoint(AFit.Nuc, AAxis.X[j], AAxis.XE[j], r.YIntercept, nucError);
        AddRadialPoint(AFit.Mag, AAxis.X[j], AAxis.XE[j], r.Slope, magError);
        // The value at psi = 90 degrees; its error is taken as the plain sum of both.
        AddRadialPoint(AFit.Add, AAxis.X[j], AAxis.XE[j], r.YIntercept + r.Slope,
                       nucError + magError);
        AFit.CellsUsed.push_back(r.DataNum);
        AFit.Correlation.push_back(std::abs(r.Correlation));
    }
    for (TIsoPoints* curve : {&AFit.Nuc, &AFit.Mag, &AFit.Add})
        FinishRadialCurve(*curve);
    return true;
}
