/*
 * Finds the initial cell polarisation at which the flipper On and Off counts give the same beam
 * polarisation. The input is checked, then reduced to two opacities and four counts; a stepwise
 * search looks for the zero of the sum of both terms, and the On term at that zero is the second
 * result. No state is kept between calls.
 */
#include "accessories/TestCalculations.h"

#include "toolbox/MyMath.h"

#include <cmath>

namespace {

// Opacity per bar, cm and Å of the cell's gas.
constexpr double OpacityConstant = 0.0733;
// Not 0, because there both sinh terms vanish and the quotient has no value.
constexpr double SearchStart = 0.0001;
// With these limits the search makes ten steps, from 0.0001, 0.1001 and so on; the last begins at
// 0.9001.
constexpr double SearchStep = 0.1;
constexpr double SearchLimit = 1.0;

// Solves start / stop = (cosh(a·x) - P·sinh(a·x)) / (cosh(b·x) - P·sinh(b·x)) for P. The
// denominator can pass through zero, which gives the pole the search has to step over.
double PairTerm(double a, double b, double start, double stop, double x) {
    return (std::cosh(a * x) * stop - std::cosh(b * x) * start) /
           (std::sinh(a * x) * stop - std::sinh(b * x) * start);
}

} // namespace

TCellPolarizationValues CellPolarizationValues(const TCellPolarizationInput& AInput) {
    const double opacity = OpacityConstant * AInput.Pressure * AInput.Length * AInput.Wavelength;
    TCellPolarizationValues values;
    // For 1 bar, 10 cm and 5 Å the opacity is 3.665. A start time of 0 keeps A at 3.665; a stop
    // time equal to the decay time lowers B to about 1.348.
    values.A = opacity * std::exp(-AInput.StartTime / AInput.DecayTime);
    values.B = opacity * std::exp(-AInput.StopTime / AInput.DecayTime);
    values.StartOn = AInput.StartOn;
    values.StopOn = AInput.StopOn;
    values.StartOff = AInput.StartOff;
    values.StopOff = AInput.StopOff;
    return values;
}

double CellPolarizationOnTerm(const TCellPolarizationValues& AValues, double x) {
    return PairTerm(AValues.A, AValues.B, AValues.StartOn, AValues.StopOn, x);
}

double CellPolarizationOffTerm(const TCellPolarizationValues& AValues, double x) {
    return PairTerm(AValues.A, AValues.B, AValues.StartOff, AValues.StopOff, x);
}

double CellPolarizationFunction(const TCellPolarizationValues& AValues, double x) {
    return CellPolarizationOnTerm(AValues, x) + CellPolarizationOffTerm(AValues, x);
}

bool FindCellPolarization(const TCellPolarizationValues& AValues, double& x) {
    const auto function = [&AValues](double value) {
        return CellPolarizationFunction(AValues, value);
    };
    // One step at a time: FindRoot gives up on a step whose sign change it cannot narrow to a
    // zero, which is a pole of the quotients; the zero may lie in a later step.
    for (double from = SearchStart; from < SearchLimit; from += SearchStep) {
        // FindRoot overwrites its start value with the zero, so it gets a copy and the loop
        // variable stays intact. It returns false on success.
        double candidate = from;
        if (!FindRoot(function, candidate, from + SearchStep, SearchStep)) {
            x = candidate;
            return true;
        }
    }
    x = UndefinedFloat;
    return false;
}

TResultCode CalculateCellPolarization(const TCellPolarizationInput& AInput, double& AP0,
                                      double& APN) {
    // Set first, so that each early return leaves both results undefined.
    AP0 = UndefinedFloat;
    APN = UndefinedFloat;
    for (const double value :
         {AInput.Pressure, AInput.Length, AInput.Wavelength, AInput.DecayTime, AInput.StartTime,
          AInput.StartOn, AInput.StartOff, AInput.StopTime, AInput.StopOn, AInput.StopOff}) {
        if (IsUndefinedFloat(value) || !std::isfinite(value))
            return ResultOutOfRange;
    }
    // The decay divides by the time; 0 or a negative time has no meaning.
    if (!(AInput.DecayTime > 0))
        return ResultOutOfRange;
    const TCellPolarizationValues values = CellPolarizationValues(AInput);
    double x = 0;
    if (!FindCellPolarization(values, x))
        return ResultNotOK;
    AP0 = x;
    APN = CellPolarizationOnTerm(values, x);
    return ResultOK;
}

QString BinaryTestString() {
    constexpr QChar Filler(0xFF);
    QString text(32, Filler);
    // The first block consists of U+0000, so the text's length must come from size(), not from a
    // terminator.
    for (char16_t code = 0; code < 112; ++code)
        text += QString(8, QChar(code));
    text += QString(96, Filler);
    return text;
}
