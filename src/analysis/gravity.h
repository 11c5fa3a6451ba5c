#pragma once
// Gravity on a shear building: the load each story carries, its geometric
// stiffness P_i/h_i taken off its lateral stiffness for P-Delta, and the two
// measures the codes bound it by, the stability coefficient
// θ_i = P_i·Δ_i/(V_i·h_i) and the stiffness-to-weight ratio k_i·h_i/P_i.
#include "analysis/inputs.h"

#include <vector>

namespace analysis {

// Each story's gravity load, P_i = Σ_{j ≥ i} W_j, from the floors' loads W
// [1..N] (slot 0 unused); [1..N] likewise.
std::vector<double> storyGravityLoads(const std::vector<double>& floorLoads);

// The floors' loads as g times their masses, in the model's force unit.
std::vector<double> floorWeights(const Model& model, double gravity);

// Puts the story loads into the model (`gravityLoad`); with `pDelta` also
// takes each story's geometric stiffness P_i/h_i off its stiffness, keeping
// the first-order stiffness. Needs the model's heights for P-Delta. Throws
// AppError naming the first story whose stiffness would not stay positive,
// with its stiffness and its geometric stiffness.
void applyGravity(Model& model, const std::vector<double>& floorLoads, bool pDelta);

// Story i's stiffness-to-weight ratio k_i·h_i/P_i with its first-order
// stiffness; infinite for a story that carries no load; 0 without gravity
// loads or heights.
double stiffnessToWeightRatio(const Model& model, int story);

// The steps of a whole record and one fundamental period after it
// (wholeRecordSteps). Its refusal of a period too long to follow says, with
// P-Delta, which story gravity has taken nearly all the stiffness of, and its
// stability coefficient P/(k·h).
int wholeRecordSteps(const Record& record, const Model& model, double fundamentalPeriod);

} // namespace analysis
