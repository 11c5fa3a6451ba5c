#pragma once
// Records made to fit a design spectrum: artificial motions compatible with
// it, and recorded motions adjusted to it.
//
// Artificial records follow Gasparini and Vanmarcke (1976, SIMQKE): a
// stationary Gaussian process as a sum of sinusoids (Shinozuka and Deodatis
// 1991) whose one-sided power spectral density starts from Vanmarcke's
// approximation G(ω) ≈ 4ζ/(π ω r²)·Sa(ω)², with independent uniform random
// phases, under a Jennings-type intensity envelope (Jennings, Housner and
// Tsai 1968: a quadratic rise, a strong phase, an exponential decay). The
// enveloped record's Fourier amplitudes are then corrected by the ratio of
// the target to its response spectrum, frequency by frequency, until every
// ordinate over the fitted range is close; each pass ends with the baseline
// correction and the peak the code asks for, brought to it locally.
//
// A recorded motion is first scaled to the target (its mean log ratio over
// the range), then matched in the frequency domain: its Fourier amplitudes
// are corrected by the same ratios, its phases kept, so the arrival of each
// phase and the record's character in time stay as they were; the correction
// fades out over an octave beyond each end of the range.
//
// For both, what the frequency-domain passes leave is mended in the time
// domain by the tapered cosine wavelets of Al Atik and Abrahamson (2010),
// one at the instant of each control period's peak response, their
// amplitudes solved for together.
//
// Both end with the same baseline correction: a correction of the form
// h(t)·(b0 + b1·t/T), h the envelope (or, for a recorded motion, a sine
// window) with the record's end tapers, that brings the final velocity and displacement to zero, and the
// samples on a grid of 1e-9 g whose last units are spent so that both are
// exactly zero on that grid, as the program integrates a record (linear
// between samples, from rest).
//
// The random phases come from xoshiro256** (Blackman and Vigna 2018), its
// state filled by SplitMix64 from the seed, the record's number and the
// attempt (a stream whose record still misses gives way to the next), and are
// drawn without any library function, so a seed gives the same record on
// every machine; the transforms use FFTW's scalar code for the same reason.
#include "analysis/progress.h"
#include "response/design_spectrum.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace studies {

// Jennings-type envelope, in seconds: the intensity rises as (t/rise)²,
// stays 1 for `strong`, then decays exponentially to 5 % after `decay`
// (and on, should the record last longer).
struct Envelope {
    double rise = 0.0, strong = 0.0, decay = 0.0;
};
// 10 %, 50 % and 40 % of the duration.
Envelope defaultEnvelope(double duration);
double envelopeAt(const Envelope& envelope, double time);

// The periods a made record must fit over: the code's range of the spectrum
// (GB 50011: 0.05 s to 6 s; ASCE 7 and EN 1998-1: 0.05 s to 4 s).
std::pair<double, double> codeFitRange(const response::DesignSpectrum& design);

// Each ordinate over the range within this share of the target.
constexpr double kFitTolerance = 0.10;

// The peak acceleration (g) an artificial record is given: for GB 50011 the
// code's peak for time histories at the intensity and level (the
// spectrum's zero-period ordinate where the spectrum was given by its
// values), otherwise the spectrum's zero-period ordinate.
double artificialPeak(const response::DesignSpectrum& design);

struct ArtificialAsked {
    response::DesignSpectrum target; // Sa in g at target.damping, the damping fitted
    double duration = 0.0;           // s
    double timeStep = 0.0;           // s
    Envelope envelope;
    std::uint64_t seed = 1;
};

// A record made to fit, with what was measured of it.
struct MadeRecord {
    std::vector<double> acceleration;         // g, sample i at i·timeStep; each a whole number of 1e-9 g
    std::vector<std::int64_t> nanoG;          // the same samples in units of 1e-9 g, as written
    double timeStep = 0.0;                    // s
    double peak = 0.0;                        // g
    std::pair<double, double> range;          // s, fitted over
    double lowestRatio = 0.0, highestRatio = 0.0; // Sa / target over the range, at 1000 periods even in log T
    double worstPeriod = 0.0;                 // s, where the ratio is furthest from 1
    double effectiveDuration = 0.0;           // s, first to last 10 % of the peak
    int passes = 0;                           // corrections made
    bool fits = false;                        // every ratio within kFitTolerance
    // Matching only: the factor the record was scaled by first, and the
    // correlation of the matched displacement history with the scaled original's.
    double scaleFactor = 1.0;
    double displacementCorrelation = 0.0;
};

// Checks the request; throws platform::AppError naming what is out of range.
void checkArtificialAsked(const ArtificialAsked& asked);

// Record `number` (1, 2, ...) of the seed's set: each number its own random
// stream, so a record does not depend on how many are made or on which thread.
MadeRecord makeArtificial(const ArtificialAsked& asked, int number);

// Records 1..count on up to `jobs` threads (0: one per core); the same bytes
// whatever the number of threads.
std::vector<MadeRecord> makeArtificialSet(const ArtificialAsked& asked, int count, int jobs,
                                          analysis::Progress* progress = nullptr);

struct MatchAsked {
    response::DesignSpectrum target;
    std::pair<double, double> range; // s; the code's range when both are 0
};

// `acceleration` in g, sample i at i·timeStep. Throws platform::AppError for
// a record without motion, too short for the range, or a range the target
// does not cover.
MadeRecord matchRecord(std::span<const double> acceleration, double timeStep, const MatchAsked& asked);

// Numbers as the made records' messages, headers and reports write them,
// whatever the locale: up to six significant digits ("0.05", "1.76384"), and
// fixed with a point.
std::string shortNumber(double value);
std::string fixedNumber(double value, int decimals);

// The displacement history (g·s²) of samples linear between them, from rest:
// the exact double integral, at the samples.
std::vector<double> groundDisplacement(std::span<const double> acceleration, double timeStep);

} // namespace studies
