#pragma once
// How each mode is damped: one ratio for every mode (the window's 阻尼比,
// --damping), a ratio for each mode in turn (the last repeated for higher
// modes), or a Rayleigh pair C = a0·M + a1·K anchored at two periods, whose
// ratio at circular frequency ω is a0/(2ω) + a1·ω/2.
#include <string>
#include <vector>

namespace analysis {

struct RayleighAnchors {
    double period1 = 0.0, ratio1 = 0.0; // seconds, ratio of critical
    double period2 = 0.0, ratio2 = 0.0;
};

struct ModalDamping {
    enum class Kind { Uniform, PerMode, Rayleigh };
    Kind kind = Kind::Uniform;
    std::vector<double> ratios; // PerMode: mode 1 first
    RayleighAnchors anchors;    // Rayleigh
    std::string origin;         // where it was given, for messages: "--rayleigh", "analysis.rayleigh in \"p.json\""
    bool uniform() const { return kind == Kind::Uniform; }
};

// a0 (1/s) and a1 (s) of the Rayleigh pair through both anchors.
struct RayleighCoefficients {
    double massFactor = 0.0;      // a0
    double stiffnessFactor = 0.0; // a1
};
RayleighCoefficients rayleighCoefficients(const RayleighAnchors& anchors);
// The pair's ratio at a period, a0/(2ω) + a1·ω/2 with ω = 2π/T.
double rayleighRatio(const RayleighCoefficients& coefficients, double period);

// "0.02,0.03,0.05": ratios from 0 up to, but not including, 1. Throws
// AppError prefixed with `origin` naming the item that is not.
ModalDamping parseModeDamping(const std::string& text, const std::string& origin);
// "T1:Z1,T2:Z2": two different positive periods, each with a ratio from 0 up
// to below 1. Throws AppError prefixed with `origin`.
ModalDamping parseRayleigh(const std::string& text, const std::string& origin);
// The option's text back: "0.02,0.03", "0.5:0.05,0.1:0.05"; "" for uniform.
std::string modalDampingText(const ModalDamping& damping);

// Each sorted mode's ratio, [1..N] (slot 0 unused), for the modes' periods
// [1..N] longest first: `uniform` for every mode, the list in turn, or the
// Rayleigh pair at each period. A mode whose ratio falls outside 0 to below 1
// (a Rayleigh pair far beyond its anchors) is refused by number, period and
// ratio, since the exact integration is for an underdamped mode.
std::vector<double> modeDampingRatios(const ModalDamping& damping, double uniform, const std::vector<double>& periods);

} // namespace analysis
