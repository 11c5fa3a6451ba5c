#include "files/peaks_csv.h"

#include "files/csv.h"

namespace files {

std::string peaksCsv(const response::StoryPeaks& peaks)
{
    std::string text = "story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,"
                       "acceleration_time\n";
    for (int i = 1; i <= peaks.storyCount; ++i) {
        const response::StoryPeak& story = peaks.stories[i];
        text += std::to_string(i);
        for (const response::Peak* peak : {&story.displacement, &story.drift, &story.shear, &story.acceleration}) {
            text += ',';
            appendCsvNumber(text, peak->value);
            text += ',';
            appendCsvNumber(text, peak->time);
        }
        text += '\n';
    }
    return text;
}

std::string modesCsv(const response::ModalProperties& properties)
{
    std::string text = "mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio\n";
    for (std::size_t k = 1; k < properties.modes.size(); ++k) {
        const response::ModeProperties& mode = properties.modes[k];
        text += std::to_string(k);
        for (double value : {mode.period, mode.frequency, mode.participation, mode.effectiveMass,
                             mode.effectiveMassRatio, mode.cumulativeRatio}) {
            text += ',';
            appendCsvNumber(text, value);
        }
        text += '\n';
    }
    return text;
}

} // namespace files
