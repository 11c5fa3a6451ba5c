// The codes' design spectra at points in every branch, worked out by hand,
// their continuity at the branch ends, and the refusals of wrong parameters.
#include "response/design_spectrum.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One hand-worked value: the spectrum text, the damping ratio given to the parser beside it, and
// the period in seconds. For asce7 with sds = 1.0 and sd1 = 0.6, 1.0 s lies past TS = 0.6 s and
// gives 0.6 / 1.0 = 0.6 g, while 10 s lies past tl = 8 s and gives 0.6 · 8 / 10² = 0.048 g.
struct Point {
    const char* spectrum;
    double damping;
    double period;
    double sa; // g; negative: the code defines no value there
};

// GB 50011 at ζ = 0.05 (γ = 0.9, η1 = 0.02, η2 = 1) and ζ = 0.02 (γ = 0.97143,
// η1 = 0.026466, η2 = 1.26786); ASCE 7 with TS = 0.6 s and T0 = 0.12 s; EN
// 1998-1 type 1 on ground C (S = 1.15, TB = 0.2, TC = 0.6, TD = 2.0).
const Point kPoints[] = {
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 0.0, 0.036},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 0.05, 0.058},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 0.3, 0.08},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 0.88, 0.03934681417521247}, // the published 0.03935
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 2.0, 0.018793903089408304},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 4.0, 0.015593903089408303},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 6.0, 0.012393903089408305},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.05, 6.5, -1},
    {"gb50011:intensity=7,level=frequent,site=II,group=2", 0.05, 0.3, 0.08},
    {"gb50011:intensity=8,level=rare,site=III,group=1", 0.05, 0.5, 0.90},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.02, 0.05, 0.06871428571428571},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.02, 0.3, 0.10142857142857142},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.02, 0.88, 0.04715428163550686},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.02, 4.0, 0.01700582846334285},
    {"gb50011:alpha_max=0.08,tg=0.4", 0.02, 6.0, 0.012771345704722159},
    {"asce7:sds=1.0,sd1=0.6,tl=8", 0.05, 0.0, 0.4},
    {"asce7:sds=1.0,sd1=0.6,tl=8", 0.05, 0.06, 0.7},
    {"asce7:sds=1.0,sd1=0.6,tl=8", 0.05, 0.3, 1.0},
    {"asce7:sds=1.0,sd1=0.6,tl=8", 0.05, 1.0, 0.6},
    {"asce7:sds=1.0,sd1=0.6,tl=8", 0.05, 10.0, 0.048},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 0.0, 0.2875},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 0.1, 0.503125},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 0.4, 0.71875},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 1.0, 0.43125},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 3.0, 0.71875 * 0.6 * 2.0 / 9.0},
    {"ec8:ag=0.25,ground=C,type=1", 0.02, 0.4, 0.71875 * std::sqrt(10.0 / 7.0)},
    {"ec8:ag=0.25,ground=C,type=1", 0.05, 4.5, -1},
    {"ec8:ag=0.3,ground=D,type=2", 0.05, 0.2, 0.3 * 1.8 * 2.5},
};

TEST(DesignSpectrum, ValuesWorkedOutByHand)
{
    for (const Point& point : kPoints) {
        SCOPED_TRACE(std::string(point.spectrum) + " at " + std::to_string(point.period) + " s, damping " +
                     std::to_string(point.damping));
        const response::DesignSpectrum spectrum = response::parseDesignSpectrum(point.spectrum, point.damping);
        const std::optional<double> sa = spectrum.sa(point.period);
        // The rows at 6.5 s for gb50011 and 4.5 s for ec8 expect an empty optional; continue keeps
        // them away from the dereference below.
        if (point.sa < 0) {
            EXPECT_FALSE(sa.has_value());
            continue;
        }
        ASSERT_TRUE(sa.has_value());
        EXPECT_NEAR(*sa, point.sa, 1e-12);
    }
    // The published figure has four significant digits, so half a unit of the last one is allowed:
    // 0.0393468 lies 3.2e-6 from 0.03935.
    EXPECT_NEAR(*response::parseDesignSpectrum("gb50011:alpha_max=0.08,tg=0.4", 0.05).sa(0.88), 0.03935, 5e-6);
}

// No jump where one branch hands over to the next.
TEST(DesignSpectrum, BranchesMeetAtTheirEnds)
{
    // The periods are the branch ends that follow from each text. With tg = 0.45 they are 0.1, tg
    // and 5 · 0.45 = 2.25 s; for asce7, TS = 0.5 / 1.2, a fifth of it, and tl. The end of the
    // whole defined range must stay out, since past it sa has no value to dereference.
    struct Ends {
        const char* spectrum;
        std::vector<double> periods;
    };
    const Ends ends[] = {
        {"gb50011:alpha_max=0.16,tg=0.45", {0.1, 0.45, 2.25}},
        {"gb50011:intensity=9,level=rare,site=IV,group=3", {0.1, 0.95, 4.75}},
        {"asce7:sds=1.2,sd1=0.5,tl=6", {0.5 / 1.2 * 0.2, 0.5 / 1.2, 6.0}},
        {"ec8:ag=0.2,ground=B,type=2", {0.05, 0.25, 1.2}},
    };
    for (const Ends& e : ends)
        for (const double damping : {0.02, 0.05, 0.1})
            for (const double T : e.periods) {
                const response::DesignSpectrum spectrum = response::parseDesignSpectrum(e.spectrum, damping);
                // Stepping one part in 1e9 to either side lands on the two neighbouring branches.
                // A continuous curve falling as 1/T² changes by only about 4e-9 of its value over
                // that gap, so the 1e-7 tolerance passes slopes and still catches a jump.
                const double below = *spectrum.sa(T * (1 - 1e-9)), above = *spectrum.sa(T * (1 + 1e-9));
                EXPECT_NEAR(below, above, 1e-7 * below) << e.spectrum << " at " << T << " s, damping " << damping;
            }
}

TEST(DesignSpectrum, WrongParametersAreRefusedByName)
{
    // Each text goes with a fragment its message must contain, which names the offending key or
    // value, so an exception for some other reason does not pass.
    const std::pair<const char*, const char*> cases[] = {
        {"gb50011:intensity=10,level=frequent,site=II,group=1", "intensity '10' is not one of 6, 7, 7.5, 8, 8.5, 9"},
        {"gb50011:intensity=8,level=frequent,site=II", "the key 'group' is missing"},
        {"gb50011:intensity=8,level=often,site=II,group=1", "level 'often' is not one of frequent, rare"},
        {"gb50011:alpha_max=0.08,tg=0.4,site=II", "the key 'site' does not go with alpha_max and tg"},
        {"gb50011:alpha_max=-1,tg=0.4", "alpha_max must be a positive number"},
        {"asce7:sds=1,sd1=0.6", "the key 'tl' is missing"},
        {"asce7:sds=1,sd1=0.6,tl=8,ss=2", "the key 'ss' does not belong to asce7"},
        {"ec8:ag=0.25,ground=F,type=1", "ground 'F' is not one of A, B, C, D, E"},
        {"ec8:ag=0.25,ground=C,type=1,type=2", "the key 'type' is given twice"},
        {"nbc:ag=1", "'nbc' is not a design spectrum"},
    };
    for (const auto& [text, says] : cases) {
        try {
            response::parseDesignSpectrum(text, 0.05);
            // Reached only when parsing returned normally; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << text << " was accepted";
        } catch (const platform::AppError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << text << ": " << error.what();
        }
    }
}

} // namespace
