#pragma once
// The analysis workspace: the model and every result of the last Calculate,
// shared by all commands of the window for the whole run.
//
// Every array is indexed from 1; slot 0 (row 0, column 0) exists and is never
// read. N is the story count of the last Calculate. Story order puts story 1
// at the ground; PHI and MAT_M use reversed story order (row r is story
// N + 1 - r); mode arrays are in eigen order (as JACOBI delivers the pairs)
// or sorted order (longest period first), joined by MODE_ORDER.
#include "platform/text_lines.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

using matrx2 = std::vector<std::vector<double>>;

// Re-sizing keeps the values of the slots that survive and zeroes new ones.
void resizeMatrix(matrx2& matrix, int rows, int columns);
void resizeVector(std::vector<double>& vector, int slots);

constexpr int kMaxStories = 100;
constexpr int kFixedSlots = kMaxStories + 1;

struct Workspace {
    int NSTORY = 0; // story count shown in SpinEdit1; written only by SpinEdit1Change

    std::array<double, kFixedSlots> STORY_MASS{};  // story order
    std::array<double, kFixedSlots> STORY_STIFF{}; // story order
    matrx2 MAT_B;                                  // M^-1/2 K M^-1/2; JACOBI overwrites its upper triangle
    std::array<double, kFixedSlots> EIG_D{};       // eigenvalues (1/s^2), eigen order
    matrx2 EIG_V;                                  // EIG_V[i][j]: component i of eigenvector j
    std::array<double, kFixedSlots> PERIOD{};      // seconds, sorted order
    std::array<int, kFixedSlots> MODE_ORDER{};     // eigen index of the k-th sorted mode
    matrx2 MODE_RAW;                               // [eigen index][story]: physical mode vectors
    matrx2 MODE_MAXNORM;                           // MODE_RAW rows divided by their component of greatest magnitude
    matrx2 MODE_TOPNORM;                           // MODE_MAXNORM rows divided by their top-story component
    matrx2 PHI;                                    // [reversed story][sorted mode], top row 1
    matrx2 MAT_M;                                  // diagonal masses, reversed story order
    matrx2 GEN_M;                                  // PHI^T MAT_M PHI, sorted order
    std::vector<double> GEN_MD;                    // modal masses GEN_M[k][k]
    std::vector<double> GEN_P;                     // PHI^T MAT_M (1..1), sorted order

    std::vector<double> GM_ACC; // GM_COUNT + 2 slots: samples 1..GM_COUNT, already scaled
    int GM_COUNT = 0;
    double GM_DT = 0.0; // seconds between samples, as last taken from Edit6

    matrx2 MODAL_HIST;              // [sorted mode][step], N + 1 rows of at least 1001 slots
    std::vector<double> STORY_HIST; // displacement history of the chosen story

    int ANIM_PHASE = 0;    // current animation amplitude in pixels, -55..55
    bool ANIM_DIR = false; // true while ANIM_PHASE rises

    std::unique_ptr<platform::TextLines> FILE_LINES; // from FormCreate to FormDestroy

    // The story count and the step count of the last Calculate that completed,
    // 0 while none has or while one is under way. The views and the results
    // file act only on a completed calculation.
    int CALC_NSTORY = 0;
    int CALC_NSTEP = 0;
};

// Replaces the workspace record: the samples in GM_ACC[1..GM_COUNT], GM_DT
// the time step they were taken at.
void storeRecord(Workspace& workspace, std::span<const double> samples, double timeStep);
