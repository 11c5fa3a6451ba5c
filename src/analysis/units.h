#pragma once
// Declared units: the model's unit system and the record's unit. Left
// undeclared, every number is in "the record's unit times the multiplier"
// as the window has always computed; declared, the record is converted once
// as it is read into the model's length unit per second squared, and every
// result once as it is shown, into the units an engineer reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// Consistent unit systems: mass × length / s² is the force unit.
enum class ModelUnits {
    Undeclared,
    TonneKilonewtonMetre, // "t-kN-m": mass t, stiffness kN/m, height m
    KilogramNewtonMetre,  // "kg-N-m": mass kg, stiffness N/m, height m
    KipInch,              // "kip-in": mass kip·s²/in, stiffness kip/in, height in
};

enum class RecordUnit {
    Undeclared,
    G,                          // "g", standard gravity 9.80665 m/s²
    MetrePerSecondSquared,      // "m/s2"
    CentimetrePerSecondSquared, // "cm/s2" (gal)
    MillimetrePerSecondSquared, // "mm/s2"
    InchPerSecondSquared,       // "in/s2"
    FootPerSecondSquared,       // "ft/s2"
};

constexpr double kStandardGravity = 9.80665; // m/s², exact by definition
constexpr double kMetresPerInch = 0.0254;     // exact by definition

struct Units {
    ModelUnits model = ModelUnits::Undeclared;
    RecordUnit record = RecordUnit::Undeclared;
    // Both are declared; declaring one alone is refused where units are read.
    bool declared() const { return model != ModelUnits::Undeclared && record != RecordUnit::Undeclared; }
};

// The names as the user gives them ("t-kN-m", "g", ...), in the order offered.
const std::vector<std::string>& modelUnitsNames();
const std::vector<std::string>& recordUnitNames();
std::optional<ModelUnits> modelUnitsNamed(std::string_view name);
std::optional<RecordUnit> recordUnitNamed(std::string_view name);
std::string unitsName(ModelUnits units); // "" when undeclared
std::string unitName(RecordUnit unit);   // "" when undeclared

// What a record sample in `unit` is in the model's length unit per s² (m/s²
// for the metre systems, in/s² for kip-in); 1 when undeclared.
double recordToModelAcceleration(const Units& units, RecordUnit unit);

// The record's samples (already times the multiplier) in the model's length
// unit per s²: the one conversion on the way in. A record whose file states
// its unit (AT2) is converted from that unit, whatever unit is declared for
// the others. Throws AppError naming the record when a sample becomes too
// large for a number.
struct Record;
void convertRecord(Record& record, const Units& units);

// The model's gravity, g in its length unit per s² (the weight of a story is
// g times its mass, in the model's force unit); 0 when undeclared.
double modelGravity(const Units& units);

// From the model's consistent units to the units results are shown in, each
// with its label: displacements and drifts in mm (in for kip-in), shears in
// kN (kip), moments in kN·m (kip·in), accelerations in g, velocities in mm/s
// (in/s). Undeclared, every factor is 1 and the labels say what the numbers
// are: the record's unit times the multiplier.
struct ResultUnits {
    bool declared = false;
    double length = 1.0;
    double force = 1.0;
    double moment = 1.0;
    double acceleration = 1.0;
    double velocity = 1.0;
    std::string lengthLabel = "record unit × multiplier";
    std::string forceLabel = "stiffness unit × record unit × multiplier";
    std::string momentLabel = "shear unit × height unit";
    std::string accelerationLabel = "record unit × multiplier /s²";
    std::string velocityLabel = "record unit × multiplier /s";
};
ResultUnits resultUnits(const Units& units);

} // namespace analysis
