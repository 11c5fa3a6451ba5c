#pragma once
// The discrete Fourier transform of a real sequence and back, through FFTW.
// Plain C++: no Qt, no globals the caller sees. One transform object serves
// one length; two objects may run on two threads at once.
#include <complex>
#include <memory>
#include <span>
#include <vector>

namespace numerics {

class RealFourierTransform {
public:
    // Transforms of `length` real values (at least 2). Throws
    // platform::AppError where the build has no FFTW.
    explicit RealFourierTransform(int length);
    ~RealFourierTransform();
    RealFourierTransform(const RealFourierTransform&) = delete;
    RealFourierTransform& operator=(const RealFourierTransform&) = delete;

    int length() const { return length_; }
    // length/2 + 1: the frequencies k/(length·Δt), k = 0 .. length/2.
    int frequencyCount() const { return length_ / 2 + 1; }

    // X_k = Σ_n x_n e^{-2πi kn/length}; `values` shorter than the length are
    // padded with zeros.
    std::vector<std::complex<double>> forward(std::span<const double> values);
    // x_n = (1/length) Σ_k X_k e^{2πi kn/length}, the inverse of forward
    // (the scale included); `coefficients` holds frequencyCount() values.
    std::vector<double> inverse(std::span<const std::complex<double>> coefficients);

private:
    struct Plans;
    int length_ = 0;
    std::unique_ptr<Plans> plans_;
};

// The smallest length ≥ n whose only prime factors are 2, 3 and 5, which
// the transform handles fastest.
int fastTransformLength(int n);

} // namespace numerics
