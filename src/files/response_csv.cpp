#include "files/response_csv.h"

#include "files/csv.h"

namespace files {

std::string peaksCsv(const response::StoryPeaks& peaks)
{
    // Without heights the header is the one scripts have always read.
    CsvTable table(std::string("story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,"
                               "acceleration_time") +
                   (peaks.hasHeights ? ",drift_ratio,drift_ratio_time,overturning_moment,overturning_moment_time" : ""));
    for (int i = 1; i <= peaks.storyCount; ++i) {
        const response::StoryPeak& story = peaks.stories[i];
        table.integer(i);
        for (const response::Peak* peak : {&story.displacement, &story.drift, &story.shear, &story.acceleration})
            table.number(peak->value).number(peak->time);
        if (peaks.hasHeights)
            for (const response::Peak* peak : {&story.driftRatio, &story.overturningMoment})
                table.number(peak->value).number(peak->time);
        table.endRow();
    }
    return table.take();
}

std::string modesCsv(const response::ModalProperties& properties)
{
    CsvTable table("mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio");
    for (std::size_t k = 1; k < properties.modes.size(); ++k) {
        const response::ModeProperties& mode = properties.modes[k];
        table.integer(static_cast<long long>(k));
        for (double value : {mode.period, mode.frequency, mode.participation, mode.effectiveMass,
                             mode.effectiveMassRatio, mode.cumulativeRatio})
            table.number(value);
        table.endRow();
    }
    return table.take();
}

std::string spectrumCsv(const std::vector<response::SpectrumPoint>& points)
{
    CsvTable table("period,sd,sv,sa,absolute_acceleration");
    for (const response::SpectrumPoint& point : points) {
        for (double value : {point.period, point.sd, point.sv, point.sa, point.absoluteAcceleration})
            table.number(value);
        table.endRow();
    }
    return table.take();
}

std::string rsaCsv(const std::vector<response::StoryRsa>& stories)
{
    CsvTable table("story,displacement_srss,displacement_cqc,drift_srss,drift_cqc,shear_srss,shear_cqc");
    for (const response::StoryRsa& story : stories) {
        table.integer(story.story);
        for (double value : {story.displacementSrss, story.displacementCqc, story.driftSrss, story.driftCqc,
                             story.shearSrss, story.shearCqc})
            table.number(value);
        table.endRow();
    }
    return table.take();
}

} // namespace files
