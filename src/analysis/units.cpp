#include "analysis/units.h"

#include "analysis/inputs.h"
#include "platform/errors.h"

#include <array>
#include <cmath>

namespace analysis {

namespace {

struct ModelUnitsEntry {
    ModelUnits units;
    const char* name;
};
constexpr std::array<ModelUnitsEntry, 3> kModelUnits{{
    {ModelUnits::TonneKilonewtonMetre, "t-kN-m"},
    {ModelUnits::KilogramNewtonMetre, "kg-N-m"},
    {ModelUnits::KipInch, "kip-in"},
}};

struct RecordUnitEntry {
    RecordUnit unit;
    const char* name;
    double metresPerSecondSquared;
};
constexpr std::array<RecordUnitEntry, 6> kRecordUnits{{
    {RecordUnit::G, "g", kStandardGravity},
    {RecordUnit::MetrePerSecondSquared, "m/s2", 1.0},
    {RecordUnit::CentimetrePerSecondSquared, "cm/s2", 0.01},
    {RecordUnit::MillimetrePerSecondSquared, "mm/s2", 0.001},
    {RecordUnit::InchPerSecondSquared, "in/s2", kMetresPerInch},
    {RecordUnit::FootPerSecondSquared, "ft/s2", 12.0 * kMetresPerInch},
}};

// The model's length unit in metres.
double metresPerLength(ModelUnits units)
{
    return units == ModelUnits::KipInch ? kMetresPerInch : 1.0;
}

} // namespace

const std::vector<std::string>& modelUnitsNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ModelUnitsEntry& entry : kModelUnits)
            all.emplace_back(entry.name);
        return all;
    }();
    return names;
}

const std::vector<std::string>& recordUnitNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const RecordUnitEntry& entry : kRecordUnits)
            all.emplace_back(entry.name);
        return all;
    }();
    return names;
}

std::optional<ModelUnits> modelUnitsNamed(std::string_view name)
{
    for (const ModelUnitsEntry& entry : kModelUnits)
        if (name == entry.name)
            return entry.units;
    return std::nullopt;
}

std::optional<RecordUnit> recordUnitNamed(std::string_view name)
{
    for (const RecordUnitEntry& entry : kRecordUnits)
        if (name == entry.name)
            return entry.unit;
    return std::nullopt;
}

std::string unitsName(ModelUnits units)
{
    for (const ModelUnitsEntry& entry : kModelUnits)
        if (entry.units == units)
            return entry.name;
    return {};
}

std::string unitName(RecordUnit unit)
{
    for (const RecordUnitEntry& entry : kRecordUnits)
        if (entry.unit == unit)
            return entry.name;
    return {};
}

double recordToModelAcceleration(const Units& units, RecordUnit unit)
{
    if (!units.declared())
        return 1.0;
    for (const RecordUnitEntry& entry : kRecordUnits)
        if (entry.unit == unit)
            return entry.metresPerSecondSquared / metresPerLength(units.model);
    return 1.0;
}

void convertRecord(Record& record, const Units& units)
{
    const double factor = recordToModelAcceleration(
        units, record.inMetresPerSecondSquared ? RecordUnit::MetrePerSecondSquared : units.record);
    if (factor == 1.0)
        return;
    for (std::size_t k = 1; k < record.samples.size(); ++k) {
        record.samples[k] *= factor;
        if (!std::isfinite(record.samples[k]))
            throw platform::AppError("Ground-motion record \"" + record.path + "\": sample " + std::to_string(k) +
                                     " in the model's units is too large for a floating point value.");
    }
}

double modelGravity(const Units& units)
{
    return units.declared() ? kStandardGravity / metresPerLength(units.model) : 0.0;
}

ResultUnits resultUnits(const Units& units)
{
    ResultUnits result;
    if (!units.declared())
        return result;
    result.declared = true;
    result.acceleration = 1.0 / modelGravity(units);
    result.accelerationLabel = "g";
    switch (units.model) {
    case ModelUnits::TonneKilonewtonMetre: // m → mm; kN and kN·m as they are
        result.length = result.velocity = 1000.0;
        break;
    case ModelUnits::KilogramNewtonMetre: // m → mm; N → kN
        result.length = result.velocity = 1000.0;
        result.force = result.moment = 0.001;
        break;
    case ModelUnits::KipInch:
    case ModelUnits::Undeclared:
        break;
    }
    const bool inches = units.model == ModelUnits::KipInch;
    result.lengthLabel = inches ? "in" : "mm";
    result.velocityLabel = inches ? "in/s" : "mm/s";
    result.forceLabel = inches ? "kip" : "kN";
    result.momentLabel = inches ? "kip·in" : "kN·m";
    return result;
}

} // namespace analysis
