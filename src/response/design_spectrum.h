#pragma once
// The design spectra of the seismic codes, as spectral acceleration in g
// against the period: GB 50011-2010 (2016 edition) §5.1.5, ASCE 7-22
// §11.4.6 and EN 1998-1 §3.2.2.2. Values in, values out; no Qt.
#include <optional>
#include <string>
#include <vector>

namespace response {

enum class DesignCode { Gb50011, Asce7, Ec8 };

struct DesignSpectrum {
    DesignCode code = DesignCode::Gb50011;
    double damping = 0.05; // ratio of critical; ASCE 7's spectrum is for 5 % only

    // GB 50011: the seismic influence coefficient's maximum and the
    // characteristic period (s), from the tables or given directly.
    double alphaMax = 0.0;
    double characteristicPeriod = 0.0;
    // From the tables only: the peak ground acceleration the code gives for
    // time histories at that intensity and level, in g.
    std::optional<double> codePeakAcceleration;

    // ASCE 7: SDS and SD1 in g, TL in s.
    double sds = 0.0, sd1 = 0.0, longPeriod = 0.0;

    // EN 1998-1: design ground acceleration ag in g (the importance factor
    // included), ground type A..E, spectrum type 1 or 2, and the soil factor
    // and corner periods the type and ground give.
    double ag = 0.0;
    char ground = 'A';
    int type = 1;
    double soil = 1.0, tb = 0.0, tc = 0.0, td = 0.0;

    std::string text; // as given, for headers and messages

    // Sa(T) in g; nothing beyond the longest period the code defines (GB
    // 50011 asks for a special study beyond 6 s; EN 1998-1's shape ends at 4 s).
    std::optional<double> sa(double period) const;
    double longestPeriod() const;
};

// GB 50011's damping adjustment: the decay exponent γ, the slope factor η1
// and the damping factor η2 for the damping ratio ζ.
struct Gb50011Damping {
    double gamma, eta1, eta2;
};
Gb50011Damping gb50011Damping(double damping);

// "gb50011:intensity=8,level=frequent,site=II,group=1", "gb50011:alpha_max=0.08,tg=0.4",
// "asce7:sds=1.0,sd1=0.6,tl=8", "ec8:ag=0.25,ground=C,type=1". Throws
// platform::AppError naming the key that does not belong, is missing or is
// out of range.
DesignSpectrum parseDesignSpectrum(const std::string& text, double damping);

} // namespace response
