#include "response/rsa.h"

#include "platform/errors.h"
#include "response/spectrum.h"

#include <algorithm>
#include <cmath>

namespace response {

double cqcCorrelation(double frequencyRatio, double damping)
{
    return cqcCorrelation(frequencyRatio, damping, damping);
}

double cqcCorrelation(double frequencyRatio, double dampingI, double dampingN)
{
    const double r = frequencyRatio;
    if (r == 1.0 && dampingI == dampingN)
        return 1.0; // the closed form is 0/0 without damping; two equal modes move as one
    const double oneMinusR2 = 1.0 - r * r;
    return 8.0 * std::sqrt(dampingI * dampingN) * (r * dampingI + dampingN) * r * std::sqrt(r) /
           (oneMinusR2 * oneMinusR2 + 4.0 * dampingI * dampingN * r * (1.0 + r * r) +
            4.0 * (dampingI * dampingI + dampingN * dampingN) * r * r);
}

double combineSrss(std::span<const double> modalPeaks)
{
    double sum = 0.0;
    for (double peak : modalPeaks)
        sum += peak * peak;
    return std::sqrt(sum);
}

double combineCqc(std::span<const double> modalPeaks, std::span<const double> periods, double damping)
{
    const std::vector<double> dampings(periods.size(), damping);
    return combineCqc(modalPeaks, periods, std::span<const double>(dampings));
}

double combineCqc(std::span<const double> modalPeaks, std::span<const double> periods,
                  std::span<const double> dampings)
{
    if (modalPeaks.size() != periods.size() || dampings.size() != periods.size())
        throw platform::AppError("CQC: every modal peak needs the period and the damping of its mode");
    double sum = 0.0;
    for (std::size_t n = 0; n < modalPeaks.size(); ++n)
        for (std::size_t m = 0; m < modalPeaks.size(); ++m)
            // ωₙ/ωₘ = Tₘ/Tₙ, whatever constant turns periods into frequencies.
            sum += cqcCorrelation(periods[m] / periods[n], dampings[n], dampings[m]) * modalPeaks[n] * modalPeaks[m];
    // ρ is a positive semi-definite matrix; rounding can still leave -0 or a
    // few ulps below zero when the terms cancel.
    return std::sqrt(std::max(sum, 0.0));
}

std::vector<StoryRsa> responseSpectrumAnalysis(const analysis::Calculation& calculation, analysis::Progress* progress)
{
    const analysis::ModalSolution& solution = calculation.solution;
    const int N = solution.storyCount;
    const std::vector<double> ratios = analysis::modeDampingRatios(calculation);
    // Each mode's spectral displacement at its own damping: one spectrum for
    // every ratio, at the periods of the modes that have it.
    std::vector<double> modalSd(static_cast<std::size_t>(N) + 1, 0.0);
    std::vector<bool> done(static_cast<std::size_t>(N) + 1, false);
    for (int n = 1; n <= N; ++n) {
        if (done[n])
            continue;
        std::vector<int> modes;
        std::vector<double> periods;
        for (int m = n; m <= N; ++m)
            if (!done[m] && ratios[m] == ratios[n]) {
                modes.push_back(m);
                periods.push_back(solution.shapes.periods[m]);
                done[m] = true;
            }
        const std::vector<SpectrumPoint> spectrum = responseSpectrum(
            calculation.record.samples, calculation.record.timeStep, ratios[n], periods, 0, progress);
        for (std::size_t j = 0; j < modes.size(); ++j)
            modalSd[modes[j]] = spectrum[j].sd;
    }
    return responseSpectrumAnalysis(calculation, modalSd);
}

std::vector<StoryRsa> responseSpectrumAnalysis(const analysis::Calculation& calculation,
                                               const std::vector<double>& modalSd)
{
    const analysis::ModalSolution& solution = calculation.solution;
    const int N = solution.storyCount;
    const std::vector<double> ratios = analysis::modeDampingRatios(calculation);
    const std::vector<double> damping(ratios.begin() + 1, ratios.end());
    const std::vector<double> periods(solution.shapes.periods.begin() + 1, solution.shapes.periods.begin() + 1 + N);
    const std::vector<double>& height = calculation.model.height;

    // Signed modal peaks, [story - 1][mode - 1]: Γₙ φᵢₙ Dₙ. The sign of Γφ is
    // kept, since drifts subtract and CQC's cross terms multiply them.
    using Table = std::vector<std::vector<double>>;
    Table displacement(N, std::vector<double>(N)), drift(N, std::vector<double>(N)), shear(N, std::vector<double>(N)),
        moment(N, std::vector<double>(N));
    for (int n = 1; n <= N; ++n) {
        const double participation = solution.participation[n];
        const double sd = modalSd[static_cast<std::size_t>(n)];
        double below = 0.0;
        for (int i = 1; i <= N; ++i) {
            const double u = participation * solution.phi[N + 1 - i][n] * sd; // phi's row 1 is the top story
            displacement[i - 1][n - 1] = u;
            drift[i - 1][n - 1] = u - below;
            shear[i - 1][n - 1] = calculation.model.stiffness[i] * (u - below);
            below = u;
        }
        if (!height.empty()) {
            double sum = 0.0;
            for (int i = N; i >= 1; --i) {
                sum += height[i] * shear[i - 1][n - 1];
                moment[i - 1][n - 1] = sum;
            }
        }
    }

    std::vector<StoryRsa> stories(static_cast<std::size_t>(N));
    for (int i = 1; i <= N; ++i) {
        StoryRsa& story = stories[i - 1];
        story.story = i;
        story.displacementSrss = combineSrss(displacement[i - 1]);
        story.displacementCqc = combineCqc(displacement[i - 1], periods, damping);
        story.driftSrss = combineSrss(drift[i - 1]);
        story.driftCqc = combineCqc(drift[i - 1], periods, damping);
        story.shearSrss = combineSrss(shear[i - 1]);
        story.shearCqc = combineCqc(shear[i - 1], periods, damping);
        if (!height.empty()) {
            story.momentSrss = combineSrss(moment[i - 1]);
            story.momentCqc = combineCqc(moment[i - 1], periods, damping);
        }
    }
    return stories;
}

} // namespace response
