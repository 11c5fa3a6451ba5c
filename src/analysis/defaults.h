#pragma once
// The values a calculation starts from: the window's boxes start with these
// texts, and the request every door resolves (mdof-batch, a project, Python)
// takes the same where nothing is given; --help names them from here.
namespace analysis::defaults {

inline constexpr const char* kMultiplierText = "1000"; // 地震波输入倍数: record sample × this
// With declared units a record is taken as recorded: the example's 1000 (m/s²
// into mm) would make it a thousand times too strong.
inline constexpr const char* kDeclaredMultiplierText = "1";
constexpr const char* multiplierTextFor(bool unitsDeclared)
{
    return unitsDeclared ? kDeclaredMultiplierText : kMultiplierText;
}
// Declaring the units of a calculation whose multiplier is still the
// example's 1000 makes it 1; any other multiplier was chosen and stands.
inline bool multiplierResetOnDeclaring(double multiplier)
{
    return multiplier == 1000.0;
}
inline constexpr const char* kDampingText = "0.05";    // 阻尼比: damping ratio of every mode
inline constexpr const char* kStepsText = "1000";      // 总计算步数, the window's box
// Without the window (mdof-batch, Python) a step count that is not given analyses the whole record.
inline constexpr const char* kStepsNotGiven = "the whole record and one fundamental period of free vibration after it";
inline constexpr const char* kTimeStepText = "0.02";   // 时间间隔, seconds
inline constexpr const char* kRecordFile = "GM1.TXT";  // looked up in the working folder

} // namespace analysis::defaults
