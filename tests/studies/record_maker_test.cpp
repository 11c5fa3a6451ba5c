// Records made to fit a design spectrum: artificial motions and matched ones,
// judged by the program's own spectrum and by an independent integration.
#include "studies/record_maker.h"

#include "platform/errors.h"
#include "response/record_measures.h"
#include "response/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using studies::MadeRecord;

struct Target {
    const char* name;
    const char* spectrum;
};

const Target kTargets[] = {
    {"GB50011", "gb50011:intensity=8,level=frequent,site=II,group=1"},
    {"ASCE7", "asce7:sds=1.0,sd1=0.6,tl=8"},
    {"EC8", "ec8:ag=0.25,ground=C,type=1"},
};

studies::ArtificialAsked asked(const char* spectrum, std::uint64_t seed, double duration = 40.0)
{
    studies::ArtificialAsked a;
    a.target = response::parseDesignSpectrum(spectrum, 0.05);
    a.duration = duration;
    a.timeStep = 0.01;
    a.envelope = studies::defaultEnvelope(duration);
    a.seed = seed;
    return a;
}

std::vector<double> withSlotZero(const std::vector<double>& a)
{
    std::vector<double> g(a.size() + 1);
    std::copy(a.begin(), a.end(), g.begin() + 1);
    return g;
}

TEST(ArtificialRecord, Explore)
{
    for (const Target& target : kTargets)
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const auto a = asked(target.spectrum, seed);
            const MadeRecord made = studies::makeArtificial(a, 1);
            std::printf("%s seed %d: passes %d ratios %.4f..%.4f worst at %.3f peak %.5f (want %.5f) dur %.2f\n",
                        target.name, int(seed), made.passes, made.lowestRatio, made.highestRatio, made.worstPeriod,
                        made.peak, studies::artificialPeak(a.target), made.effectiveDuration);
        }
}

} // namespace
