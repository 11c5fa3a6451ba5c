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

std::string spectrumCsv(const std::vector<response::SpectrumPoint>& points, const response::DesignSpectrum* design)
{
    CsvTable table(design ? "period,sd,sv,sa,absolute_acceleration,design_sa" : "period,sd,sv,sa,absolute_acceleration");
    for (const response::SpectrumPoint& point : points) {
        for (double value : {point.period, point.sd, point.sv, point.sa, point.absoluteAcceleration})
            table.number(value);
        if (design) {
            if (const std::optional<double> sa = design->sa(point.period))
                table.number(*sa);
            else
                table.empty();
        }
        table.endRow();
    }
    return table.take();
}

std::string designSpectrumCsv(const std::vector<double>& periods, const response::DesignSpectrum& design)
{
    CsvTable table("period,design_sa");
    for (const double period : periods) {
        table.number(period);
        if (const std::optional<double> sa = design.sa(period))
            table.number(*sa);
        else
            table.empty();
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

std::string setCheckCsv(const response::SetCheck& check, const std::vector<response::SetRecord>& records,
                        const response::DesignSpectrum& design, bool withHeights)
{
    std::string text = "# record-set check against " + design.text + " at damping " + csvNumber(design.damping) +
                       ": " + (check.pass ? "PASS" : "FAIL") + "; design values from the " +
                       (check.meanOfTimeHistories ? "mean" : "envelope") + " of the time histories and the CQC\n";

    CsvTable recordTable("record,natural,scale_factor,pga,base_shear,base_shear_ratio,error");
    for (std::size_t r = 0; r < records.size(); ++r) {
        const response::SetRecord& record = records[r];
        recordTable.text(record.name).raw(record.natural ? "yes" : "no").number(record.scaleFactor);
        if (record.error.empty())
            recordTable.number(record.pga).number(record.peaks.stories[1].shear.value).number(check.baseShearRatios[r]);
        else
            recordTable.empty().empty().empty();
        recordTable.text(record.error).endRow();
    }
    text += recordTable.take() + "\n";

    CsvTable tests("test,value,limit,result");
    for (const response::SetTest& test : check.tests)
        tests.text(test.name).number(test.value).text(test.limit).raw(response::testOutcome(test)).endRow();
    text += tests.take() + "\n";

    CsvTable spectra("period,design_sa,mean_sa");
    for (std::size_t k = 0; k < check.checkPeriods.size(); ++k)
        spectra.number(check.checkPeriods[k]).number(check.designSpectrum[k]).number(check.meanSpectrum[k]).endRow();
    text += spectra.take() + "\n";

    std::string header = "story";
    std::vector<const char*> quantities = {"displacement", "drift", "shear"};
    if (withHeights)
        quantities.insert(quantities.end(), {"drift_ratio", "overturning_moment"});
    for (const char* quantity : quantities)
        header += std::string(",") + quantity + "_time_history," + quantity + "_cqc," + quantity + "_design";
    CsvTable designTable(header);
    for (const response::StoryDesign& story : check.stories) {
        designTable.integer(story.story);
        std::vector<const response::DesignValue*> values = {&story.displacement, &story.drift, &story.shear};
        if (withHeights)
            values.insert(values.end(), {&story.driftRatio, &story.moment});
        for (const response::DesignValue* value : values)
            designTable.number(value->timeHistory).number(value->cqc).number(value->design);
        designTable.endRow();
    }
    return text + designTable.take();
}

} // namespace files
