#pragma once
// The response spectrum of a ground-motion record: the peak response of a
// single-storey oscillator of each period under the record, integrated by the
// same exact piecewise-linear steps as the building's modes. Plain C++: no Qt.
#include "analysis/modal_solution.h"
#include "analysis/progress.h"

#include <span>
#include <string>
#include <vector>

namespace response {

// One period of the spectrum. Displacements are in the displacement unit the
// record's acceleration unit implies (mm with a record in mm/s²), velocities
// per second, accelerations per second squared.
struct SpectrumPoint {
    double period = 0.0;               // s
    double sd = 0.0;                   // peak relative displacement |x|
    double sv = 0.0;                   // pseudo-velocity ω·Sd
    double sa = 0.0;                   // pseudo-acceleration ω²·Sd
    double absoluteAcceleration = 0.0; // peak |ẍ + a_g|, the true total acceleration of the mass
};

constexpr double kShortestDefaultPeriod = 0.02; // s
constexpr double kLongestDefaultPeriod = 10.0;  // s
constexpr int kDefaultPeriodCount = 200;

// 200 periods from 0.02 s to 10 s evenly spaced in log T, with `extra`
// (e.g. the building's modal periods) merged in; sorted ascending, exact
// repeats removed. Extra periods that are not positive and finite are left out.
std::vector<double> defaultPeriods(std::span<const double> extra = {});

// The periods a building's calculation gives its record's spectrum at, in
// the window's chart and file, mdof-batch's --spectrum and Python alike: the
// default periods with the building's modal periods merged in, so that Sa at
// T1, T2, ... is read off the file itself.
std::vector<double> buildingSpectrumPeriods(const analysis::ModalSolution& solution);

// `count` periods from `shortest` to `longest` evenly spaced in log T (the
// last one may miss `longest` by an ulp).
std::vector<double> periodsEvenInLog(double shortest, double longest, int count);

// The spectrum of groundAcceleration[1..count] (slot 0 unused, as in a
// Record) sampled every timeStep seconds, for the damping ratio and the
// periods given, in their order. Each oscillator starts at rest and is
// followed through the record and then through at least one of its own
// periods of free vibration, so a peak after the last sample is not missed.
// Periods are shared out among `threads` threads (0: one per core); the
// result does not depend on the thread count, bit for bit. Throws
// platform::AppError for a time step, damping or period out of range.
// Progress, when given, hears of the periods done and can stop them between
// two blocks of a few periods (analysis::Cancelled).
std::vector<SpectrumPoint> responseSpectrum(std::span<const double> groundAcceleration, double timeStep,
                                            double damping, std::span<const double> periods, int threads = 0,
                                            analysis::Progress* progress = nullptr);

} // namespace response
