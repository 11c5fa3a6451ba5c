#include "numerics/fft.h"

#include "platform/errors.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace numerics {

namespace {

// FFTW's planner keeps tables of its own: making and destroying plans must
// not run on two threads at once; executing them may.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

// FFTW_ESTIMATE picks a plan without timing trial runs, so the same length
// always gets the same plan; FFTW_NO_SIMD keeps to the scalar codelets, so
// the arithmetic, and with it every bit of the result, does not depend on the
// processor's vector extensions. The transforms here are a few thousand
// points: the vector code would save microseconds.
constexpr unsigned kPlanFlags = FFTW_ESTIMATE | FFTW_NO_SIMD | FFTW_DESTROY_INPUT;

} // namespace

struct RealFourierTransform::Plans {
    double* real = nullptr;
    fftw_complex* spectrum = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

RealFourierTransform::RealFourierTransform(int length) : length_(length), plans_(std::make_unique<Plans>())
{
    if (length < 2)
        throw platform::AppError("a Fourier transform needs at least 2 values, not " + std::to_string(length));
    const std::scoped_lock lock(plannerLock());
    plans_->real = fftw_alloc_real(static_cast<std::size_t>(length));
    plans_->spectrum = fftw_alloc_complex(static_cast<std::size_t>(frequencyCount()));
    if (plans_->real == nullptr || plans_->spectrum == nullptr) {
        fftw_free(plans_->real);
        fftw_free(plans_->spectrum);
        throw platform::AppError("no memory for a Fourier transform of " + std::to_string(length) + " values");
    }
    plans_->forward = fftw_plan_dft_r2c_1d(length, plans_->real, plans_->spectrum, kPlanFlags);
    plans_->inverse = fftw_plan_dft_c2r_1d(length, plans_->spectrum, plans_->real, kPlanFlags);
}

RealFourierTransform::~RealFourierTransform()
{
    const std::scoped_lock lock(plannerLock());
    fftw_destroy_plan(plans_->forward);
    fftw_destroy_plan(plans_->inverse);
    fftw_free(plans_->real);
    fftw_free(plans_->spectrum);
}

std::vector<std::complex<double>> RealFourierTransform::forward(std::span<const double> values)
{
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(length_));
    std::copy_n(values.begin(), n, plans_->real);
    std::fill(plans_->real + n, plans_->real + length_, 0.0);
    fftw_execute(plans_->forward);
    std::vector<std::complex<double>> out(static_cast<std::size_t>(frequencyCount()));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = {plans_->spectrum[k][0], plans_->spectrum[k][1]};
    return out;
}

std::vector<double> RealFourierTransform::inverse(std::span<const std::complex<double>> coefficients)
{
    const std::size_t count = static_cast<std::size_t>(frequencyCount());
    for (std::size_t k = 0; k < count; ++k) {
        const std::complex<double> c = k < coefficients.size() ? coefficients[k] : std::complex<double>();
        plans_->spectrum[k][0] = c.real();
        plans_->spectrum[k][1] = c.imag();
    }
    fftw_execute(plans_->inverse);
    std::vector<double> out(plans_->real, plans_->real + length_);
    const double scale = 1.0 / length_;
    for (double& x : out)
        x *= scale;
    return out;
}

int fastTransformLength(int n)
{
    int best = 2;
    while (best < n)
        best *= 2;
    for (long long p2 = 1; p2 < best; p2 *= 2)
        for (long long p3 = p2; p3 < best; p3 *= 3)
            for (long long p5 = p3; p5 < best; p5 *= 5)
                if (p5 >= n)
                    best = static_cast<int>(p5);
    return best;
}

} // namespace numerics
