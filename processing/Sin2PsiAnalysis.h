#pragma once

// The sin^2(Psi) analysis of a sample in a magnetic field: in each ring of the detector the
// intensity depends on the angle psi between the scattering vector and the field as
// I = A + B sin^2(psi). A straight line fitted over the cells of a ring gives the nuclear part A
// (at psi = 0), the magnetic part B and their sum, the intensity at psi = 90 degrees.

#include "datafiles/DataFiles.h"
#include "processing/RadialAveraging.h"
#include "processing/RadialCommandFile.h"
#include "toolbox/MyMath.h"

#include <cstdint>
#include <vector>

// sin^2(psi) of the scattering vector of a cell at (dx, dy) mm from the beam centre on a
// detector at a distance of L mm, for a field along x (Horizontal) or y (Vertical). The
// scattering vector is taken as the difference of the unit vectors of the scattered and the
// incident beam, times L: (s dx, s dy, (s - 1) L) with s = L / sqrt(dx^2 + dy^2 + L^2). NaN for
// a cell whose scattering vector vanishes (the beam centre itself), where psi has no meaning,
// and without a field.
double CellSin2Psi(double ADX, double ADY, double ADistance, TRadialSin2Psi AField);

// sin^2(psi) of every cell of a detector for one beam centre, distance and field; kept while
// the files of a run share them.
class TSin2PsiCells {
public:
    struct TKey {
        std::int32_t SizeX = 0;
        std::int32_t SizeY = 0;
        double BCX = 0.0;
        double BCY = 0.0;
        double SD = 0.0;       // m
        double CellSize = 0.0; // mm
        TRadialSin2Psi Field = TRadialSin2Psi::None;
        bool operator==(const TKey&) const = default;
    };
    void Prepare(const TKey& AKey);

    std::vector<double> Sin2Psi; // per cell, row after row
private:
    TKey CurrentKey;
    bool Built = false;
};

// The three curves of one data file and, per point, the cells of its ring and |r| of its fit.
struct TSin2PsiFit {
    TIsoPoints Nuc;
    TIsoPoints Mag;
    TIsoPoints Add;
    TInteger1DArray CellsUsed;
    TFloat1DArray Correlation;
};

// Fits every ring of the geometry over the usable cells of a data set (not masked, in a ring,
// with a sin^2(psi)). A ring is fitted when it has more than two cells whose sin^2(psi) are not
// all equal. Its point: x and x error of the axis; y the intercept (Nuc), the slope (Mag) and
// their sum (Add); errors from the residual deviation sigma = sqrt(R / (N - 2)):
// sigma sqrt(Sxx / D) for Nuc and sigma sqrt(N / D) for Mag with D = N Sxx - Sx^2, their plain
// sum for Add. False, fitting nothing, when the data do not cover the geometry. The curves'
// arrays and the regressions are reused from call to call.
class TSin2PsiAnalysis {
public:
    bool Fit(const TRadialGeometry& AGeometry, std::int32_t ABins, const TSin2PsiCells& ACells,
             const TFloat2DArray& ACounts, const TFloat2DArray& AErrors,
             const TBoolean2DArray* AMask, const TBoolean2DArray* AInvalid,
             const TRadialBinAxis& AAxis, TSin2PsiFit& AFit);

private:
    std::vector<TStatisticsXY> Regressions;
    TFloat1DArray Residuals;
};
