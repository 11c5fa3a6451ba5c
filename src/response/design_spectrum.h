#pragma once
// The design spectra of the seismic codes, as spectral acceleration in g
// against the period: GB 50011-2010 (2016 edition) §5.1.5, ASCE 7-22
// §11.4.6 and EN 1998-1 §3.2.2.2, each with the rest of its code's rules
// (response/design_code.h). Values in, values out; no Qt.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace response {

class CodeSpectrum;

struct DesignSpectrum {
    // The code's spectrum as the text gave it, and its rules; none only in a
    // spectrum not yet given.
    std::shared_ptr<const CodeSpectrum> code;
    double damping = 0.05; // ratio of critical; ASCE 7's spectrum is for 5 % only
    std::string text;      // as given, for headers and messages

    // Sa(T) in g; nothing beyond the longest period the code defines (GB
    // 50011 asks for a special study beyond 6 s; EN 1998-1's shape ends at 4 s).
    std::optional<double> sa(double period) const;
    double longestPeriod() const;
    // The name before ':' ("gb50011"), empty for a spectrum not given.
    std::string codeName() const;
};

// GB 50011's damping adjustment: the decay exponent γ, the slope factor η1
// and the damping factor η2 for the damping ratio ζ.
struct Gb50011Damping {
    double gamma, eta1, eta2;
};
Gb50011Damping gb50011Damping(double damping);

// "gb50011:intensity=8,level=frequent,site=II,group=1", "gb50011:alpha_max=0.08,tg=0.4",
// "asce7:sds=1.0,sd1=0.6,tl=8", "ec8:ag=0.25,ground=C,type=1", or any code
// registered (registerDesignCode). Throws platform::AppError naming the key
// that does not belong, is missing or is out of range.
DesignSpectrum parseDesignSpectrum(const std::string& text, double damping);

} // namespace response
