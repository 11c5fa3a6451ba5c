#pragma once
// A ground-motion record's strength and duration, as engineers quote them
// when they pick records: peak ground acceleration, velocity and
// displacement, Arias intensity, the significant durations of Trifunac and
// Brady, and the bracketed (effective) duration GB 50011 asks about. Every
// measure is taken from the record as the program reads it: the ground
// linear between samples, at rest before the first one. Plain C++: no Qt.
#include <span>

namespace response {

struct RecordMeasures {
    // In the samples' acceleration unit a: pga in a, pgv in a·s, pgd in a·s².
    // Velocity and displacement are the exact integrals of the
    // piecewise-linear record from rest, and their peaks include the turns
    // between samples.
    double pga = 0.0;
    double pgv = 0.0;
    double pgd = 0.0;
    // ∫a² dt over the record, in a²·s: Arias intensity is π/(2g) times it.
    double squaredIntegral = 0.0;
    // Significant durations (s): the time between 5 % and 75 %, and 5 % and
    // 95 %, of ∫a² dt, each instant found exactly within its step.
    double d5_75 = 0.0;
    double d5_95 = 0.0;
    // From the first to the last instant |a| reaches 10 % of the pga (s),
    // the crossings found exactly on the linear pieces.
    double effectiveDuration = 0.0;
};

// The measures of ground[1..count] (slot 0 unused, as in a Record) sampled
// every timeStep seconds, sample i at (i − 1)·timeStep, so the record lasts
// (count − 1)·timeStep. A record without motion has every measure 0; a lone
// sample lasts no time and has only its pga.
RecordMeasures recordMeasures(std::span<const double> ground, double timeStep);

// Arias intensity in m/s, π/(2g)·∫a² dt with a in m/s², from the measures
// of samples whose unit is `metresPerSecondSquared` m/s².
double ariasIntensity(const RecordMeasures& measures, double metresPerSecondSquared);

} // namespace response
