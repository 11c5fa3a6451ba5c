#pragma once
// The texts the input boxes start with. The window, the engine's defaults and
// mdof-batch all take them from here, so the three never disagree.
namespace analysis::defaults {

inline constexpr const char* kMultiplierText = "1000"; // 地震波输入倍数: record sample × this
// With declared units a record is taken as recorded: the example's 1000 (m/s²
// into mm) would make it a thousand times too strong.
inline constexpr const char* kDeclaredMultiplierText = "1";
constexpr const char* multiplierTextFor(bool unitsDeclared)
{
    return unitsDeclared ? kDeclaredMultiplierText : kMultiplierText;
}
inline constexpr const char* kDampingText = "0.05";    // 阻尼比: damping ratio of every mode
inline constexpr const char* kStepsText = "1000";      // 总计算步数
inline constexpr const char* kTimeStepText = "0.02";   // 时间间隔, seconds
inline constexpr const char* kRecordFile = "GM1.TXT";  // looked up in the working folder

} // namespace analysis::defaults
