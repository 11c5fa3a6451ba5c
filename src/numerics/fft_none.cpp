// The Fourier transform where the build has no FFTW (the Windows cross build).
#include "numerics/fft.h"

#include "platform/errors.h"

namespace numerics {

struct RealFourierTransform::Plans {};

RealFourierTransform::RealFourierTransform(int length) : length_(length)
{
    throw platform::AppError(
        "this build has no FFTW; artificial records and spectral matching need mdof-batch for Linux");
}

RealFourierTransform::~RealFourierTransform() = default;

std::vector<std::complex<double>> RealFourierTransform::forward(std::span<const double>) { return {}; }
std::vector<double> RealFourierTransform::inverse(std::span<const std::complex<double>>) { return {}; }

int fastTransformLength(int n) { return n; }

} // namespace numerics
