#pragma once

// The calculations of the developer's test window without its controls: the initial
// polarisation of a polarised analyzer cell and the beam polarisation from flipper On/Off counts
// at two times, and the test text of the string compression.

#include "toolbox/MySystem.h"

#include <QString>

// What the user types: pressure (bar), cell length (cm), wavelength (Å), decay time of the cell
// polarisation (s), and time (s) and normalised counts with flipper On and Off at the start and
// at the stop. Undefined markers where a text was no number.
struct TCellPolarizationInput {
    double Pressure = 0.0;
    double Length = 0.0;
    double Wavelength = 0.0;
    double DecayTime = 0.0;
    double StartTime = 0.0;
    double StartOn = 0.0;
    double StartOff = 0.0;
    double StopTime = 0.0;
    double StopOn = 0.0;
    double StopOff = 0.0;
};

// The six values the function of the cell polarisation depends on: the cell's opacity at the
// start (A) and at the stop (B), reduced by the decay of the polarisation, and the four counts.
struct TCellPolarizationValues {
    double A = 0.0;
    double B = 0.0;
    double StartOn = 0.0;
    double StopOn = 0.0;
    double StartOff = 0.0;
    double StopOff = 0.0;
};

// Opacity O = 0.0733 · P · L · λ; A = O · exp(-t1 / τ), B = O · exp(-t2 / τ).
TCellPolarizationValues CellPolarizationValues(const TCellPolarizationInput& AInput);

// The beam polarisation the flipper On (or Off, negated) counts give for the initial cell
// polarisation x: [cosh(A·x)·N2 - cosh(B·x)·N1] / [sinh(A·x)·N2 - sinh(B·x)·N1].
double CellPolarizationOnTerm(const TCellPolarizationValues& AValues, double x);
double CellPolarizationOffTerm(const TCellPolarizationValues& AValues, double x);
// Their sum, zero where both pairs of counts agree on the beam polarisation.
double CellPolarizationFunction(const TCellPolarizationValues& AValues, double x);

// The first true zero (|F| <= 1e-9) from x = 0.0001 upwards in steps of 0.1 up to 1.0. A step
// whose sign change is a pole of the function is passed over and the search goes on. False,
// with x = UndefinedFloat, when there is no zero.
bool FindCellPolarization(const TCellPolarizationValues& AValues, double& x);

// P0 and PN (the On term at P0). ResultOutOfRange for an input that is undefined or a decay time
// <= 0, ResultNotOK when the function has no zero up to 1.0; both undefined then.
TResultCode CalculateCellPolarization(const TCellPolarizationInput& AInput, double& AP0,
                                      double& APN);

// The binary test text: 32 characters U+00FF, eight characters of each code 0 .. 111, 96
// characters U+00FF; 1024 characters in all.
QString BinaryTestString();
