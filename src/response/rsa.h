#pragma once
// Response-spectrum analysis of a completed calculation: each mode's peak
// from the spectrum of the calculation's own record and damping, combined
// over the modes by SRSS and by CQC. Plain C++: no Qt.
#include "analysis/calculation.h"
#include "analysis/progress.h"

#include <span>
#include <string>
#include <vector>

namespace response {

// The combined peaks of one story. Displacement is relative to the ground and
// drift is the story's displacement minus the one below (the ground for story
// 1), both in the calculation's displacement unit; shear is the story
// stiffness times the drift, in its force unit.
struct StoryRsa {
    int story = 0; // 1 at the ground
    double displacementSrss = 0.0, displacementCqc = 0.0;
    double driftSrss = 0.0, driftCqc = 0.0;
    double shearSrss = 0.0, shearCqc = 0.0;
    // With story heights: the overturning moment at the story's base,
    // Σ_{j ≥ i} h_j·V_j mode by mode, then combined.
    double momentSrss = 0.0, momentCqc = 0.0;
};

// Der Kiureghian's correlation coefficient of two modes with the same damping
// ratio, r being the ratio of their circular frequencies (either way round):
// ρ = 8ζ²(1+r)r^(3/2) / ((1−r²)² + 4ζ²r(1+r)²); 1 for r = 1 at any damping.
double cqcCorrelation(double frequencyRatio, double damping);
// The same for modes of different damping (Der Kiureghian 1981; Chopra,
// Dynamics of Structures, eq. 13.7.10), with β = ωᵢ/ωₙ:
// ρ = 8√(ζᵢζₙ)(βζᵢ + ζₙ)β^(3/2) / ((1−β²)² + 4ζᵢζₙβ(1+β²) + 4(ζᵢ²+ζₙ²)β²).
double cqcCorrelation(double frequencyRatio, double dampingI, double dampingN);

// sqrt(Σ rₙ²) of the signed modal peaks.
double combineSrss(std::span<const double> modalPeaks);
// sqrt(Σₙ Σₘ ρₙₘ rₙ rₘ) of the signed modal peaks of modes with the given
// periods (any order, as long as both spans match), all with one damping ratio.
double combineCqc(std::span<const double> modalPeaks, std::span<const double> periods, double damping);
// Each mode with its own damping ratio.
double combineCqc(std::span<const double> modalPeaks, std::span<const double> periods,
                  std::span<const double> dampings);

// The peaks of every story, story 1 first (element i - 1 is story i). Each
// mode n contributes uᵢₙ = Γₙ φᵢₙ Dₙ with Dₙ = Sd(Tₙ, ζₙ) of the record at
// the mode's own damping ratio, which CQC's correlations use too.
// Progress, when given, hears of the spectrum's periods as responseSpectrum tells it.
std::vector<StoryRsa> responseSpectrumAnalysis(const analysis::Calculation& calculation,
                                               analysis::Progress* progress = nullptr);

// The same combination with each mode's spectral displacement given, [1..N]
// in the model's length unit (slot 0 unused).
std::vector<StoryRsa> responseSpectrumAnalysis(const analysis::Calculation& calculation,
                                               const std::vector<double>& modalSd);

} // namespace response
