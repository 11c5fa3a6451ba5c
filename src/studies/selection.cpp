#include "studies/selection.h"

#include "response/record_set_check.h"
#include "studies/record_input.h"
#include "studies/record_set.h"
#include "studies/request.h"

#include "files/csv.h"
#include "platform/errors.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace studies {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A swap must gain more than rounding noise, or two equal sets could trade places forever.
constexpr double kSwapGain = 1e-12;

std::string number(double value)
{
    return files::csvNumber(value);
}

std::string percent(double ratio)
{
    return number(std::round(ratio * 1e6) / 1e4) + " %";
}

// Sa at `period`, log-log between the library's periods, where spectra are
// near straight; linear where a value is not positive and has no log.
double interpolated(const std::vector<double>& periods, const std::vector<double>& sa, double period)
{
    const auto above = std::lower_bound(periods.begin(), periods.end(), period);
    const std::size_t upper = static_cast<std::size_t>(above - periods.begin());
    if (upper < periods.size() && periods[upper] == period)
        return sa[upper];
    const std::size_t lower = upper - 1;
    const double t0 = periods[lower], t1 = periods[upper], s0 = sa[lower], s1 = sa[upper];
    if (s0 > 0.0 && s1 > 0.0) {
        const double share = std::log(period / t0) / std::log(t1 / t0);
        return std::exp(std::log(s0) + share * std::log(s1 / s0));
    }
    return s0 + (s1 - s0) * (period - t0) / (t1 - t0);
}

void checkRules(const std::vector<double>& libraryPeriods, const SelectionRules& rules)
{
    const auto refuse = [](const std::string& why) { throw platform::AppError("Record selection: " + why + "."); };
    if (rules.count < 1)
        refuse("the set needs at least one record, not " + std::to_string(rules.count));
    if (rules.periods.empty())
        refuse("no periods to compare the spectra at");
    if (rules.target.size() != rules.periods.size())
        refuse("the target has " + std::to_string(rules.target.size()) + " values for " +
               std::to_string(rules.periods.size()) + " periods");
    if (libraryPeriods.size() < 2 || !std::is_sorted(libraryPeriods.begin(), libraryPeriods.end()))
        refuse("the library's periods are not an increasing list");
    for (std::size_t k = 0; k < rules.periods.size(); ++k) {
        const double period = rules.periods[k];
        if (!(period >= libraryPeriods.front() && period <= libraryPeriods.back()))
            refuse("the period " + number(period) + " s lies outside the library's spectra (" +
                   number(libraryPeriods.front()) + " to " + number(libraryPeriods.back()) + " s)");
        if (!(rules.target[k] > 0.0) || !std::isfinite(rules.target[k]))
            refuse("the target at " + number(period) + " s is " + number(rules.target[k]) + " g, not a positive value");
    }
    const auto [low, high] = rules.scaleLimits;
    if (!(low > 0.0) || !(low <= high))
        refuse("the scale limits " + number(low) + " to " + number(high) + " are not a range of positive factors");
    if (!(rules.naturalShare >= 0.0 && rules.naturalShare <= 1.0))
        refuse("the natural share " + number(rules.naturalShare) + " is not between 0 and 1");
    if (rules.perEvent < 0)
        refuse("the most records of one event cannot be " + std::to_string(rules.perEvent));
    if (rules.scaling == SelectionScaling::PeakGroundAcceleration && (!(rules.targetPga > 0.0) || !std::isfinite(rules.targetPga)))
        refuse("the target pga " + number(rules.targetPga) + " g is not a positive value");
}

struct Candidate {
    std::size_t record = 0; // into the library
    double factor = 1.0;
    bool natural = true;
    std::size_t event = 0;
};

// The library's records that meet the per-record rules, each with its factor
// and its scaled spectrum at the periods (row i of `scaled`, periods long).
struct Candidates {
    std::vector<Candidate> list;
    std::vector<double> scaled;
    std::size_t events = 0;
};

std::string recordCount(std::size_t n, std::size_t of)
{
    return "only " + std::to_string(n) + " of " + std::to_string(of) + " records";
}

Candidates candidatesOf(const std::vector<files::LibraryRecord>& library, const std::vector<double>& libraryPeriods,
                        const SelectionRules& rules)
{
    const std::size_t periodCount = rules.periods.size();
    double targetMean = 0.0;
    for (const double sa : rules.target)
        targetMean += sa;
    targetMean /= static_cast<double>(periodCount);

    // How many records each rule alone leaves, so that a failure names the rule that binds.
    std::size_t withDamping = 0, longEnough = 0, withinLimits = 0, positive = 0;
    Candidates candidates;
    std::map<std::string, std::size_t> events;
    std::vector<double> spectrum(periodCount);
    for (std::size_t r = 0; r < library.size(); ++r) {
        const files::LibraryRecord& record = library[r];
        const bool duration = record.effectiveDuration >= rules.shortestDuration;
        longEnough += duration;
        std::size_t d = 0;
        while (d < record.dampings.size() && std::abs(record.dampings[d] - rules.damping) > 1e-9)
            ++d;
        const bool damped = d < record.dampings.size() && d < record.spectra.size() &&
                            record.spectra[d].size() == libraryPeriods.size();
        withDamping += damped;
        bool spectral = false;
        if (damped) {
            spectral = true;
            double mean = 0.0;
            for (std::size_t k = 0; k < periodCount; ++k) {
                spectrum[k] = interpolated(libraryPeriods, record.spectra[d], rules.periods[k]);
                spectral = spectral && spectrum[k] > 0.0 && std::isfinite(spectrum[k]);
                mean += spectrum[k];
            }
            positive += spectral;
            mean /= static_cast<double>(periodCount);
            double factor = 1.0;
            if (rules.scaling == SelectionScaling::Spectrum)
                factor = mean > 0.0 ? targetMean / mean : kInfinity;
            else if (rules.scaling == SelectionScaling::PeakGroundAcceleration)
                factor = record.pga > 0.0 ? rules.targetPga / record.pga : kInfinity;
            const bool limits = factor >= rules.scaleLimits.first && factor <= rules.scaleLimits.second;
            withinLimits += limits;
            if (duration && spectral && limits) {
                Candidate candidate{r, factor, record.natural, 0};
                // A record without an event is an event of its own.
                const std::string key = record.event.empty() ? std::string("\x01") + std::to_string(r) : "\x02" + record.event;
                candidate.event = events.emplace(key, events.size()).first->second;
                candidates.list.push_back(candidate);
                for (std::size_t k = 0; k < periodCount; ++k)
                    candidates.scaled.push_back(factor * spectrum[k]);
            }
        }
    }
    candidates.events = events.size();

    const std::size_t needed = static_cast<std::size_t>(rules.count);
    if (candidates.list.size() >= needed)
        return candidates;
    const std::size_t all = library.size();
    std::vector<std::string> binding;
    // The spectrum's own rules are not named where the spectrum is missing: they cannot bind apart from it.
    const bool damped = withDamping >= needed;
    if (!damped)
        binding.push_back(recordCount(withDamping, all) + " have a spectrum at " + percent(rules.damping) + " damping");
    if (damped && positive < needed)
        binding.push_back(recordCount(positive, all) + " have a positive spectrum at the periods");
    if (longEnough < needed)
        binding.push_back(recordCount(longEnough, all) + " last at least " + number(rules.shortestDuration) +
                          " s (effective duration)");
    if (damped && withinLimits < needed)
        binding.push_back(recordCount(withinLimits, all) + " are within the scale limits " +
                          number(rules.scaleLimits.first) + " to " + number(rules.scaleLimits.second));
    std::string message = "No set of " + std::to_string(needed) + " records: ";
    if (binding.empty()) {
        message += recordCount(candidates.list.size(), all) + " meet every rule together (" +
                   std::to_string(longEnough) + " last at least " + number(rules.shortestDuration) + " s, " +
                   std::to_string(withinLimits) + " are within the scale limits " + number(rules.scaleLimits.first) +
                   " to " + number(rules.scaleLimits.second) + ")";
    } else {
        for (std::size_t i = 0; i < binding.size(); ++i)
            message += (i ? "; " : "") + binding[i];
    }
    throw platform::AppError(message + "; " + std::to_string(needed) + " are needed.");
}

// Whether a partial set can still grow to the full count under the set rules.
// Taking an event's natural records before its artificial ones never costs a
// place, so the most records a set can still take is, over the events, the
// natural records that fit under the event's limit, plus the artificial ones
// that fit, up to the artificial records left. Each event's part is kept, so
// a trial costs O(1).
class SetRules {
public:
    SetRules(const Candidates& candidates, int count, int maxArtificial, int perEvent)
        : count_(count), maxArtificial_(maxArtificial), perEvent_(perEvent > 0 ? perEvent : count),
          events_(candidates.events)
    {
        for (const Candidate& candidate : candidates.list)
            ++(candidate.natural ? events_[candidate.event].naturalLeft : events_[candidate.event].artificialLeft);
        for (const Event& event : events_) {
            naturalRoom_ += naturalRoom(event);
            artificialRoom_ += artificialRoom(event);
        }
    }

    int room() const { return naturalRoom_ + std::min(maxArtificial_ - artificial_, artificialRoom_); }
    int chosen() const { return chosen_; }

    bool canAdd(const Candidate& candidate) const
    {
        Event event = events_[candidate.event];
        if (event.chosen >= perEvent_ || (!candidate.natural && artificial_ >= maxArtificial_))
            return false;
        const int natural = naturalRoom_ - naturalRoom(event);
        const int artificial = artificialRoom_ - artificialRoom(event);
        take(event, candidate.natural);
        const int left = maxArtificial_ - artificial_ - (candidate.natural ? 0 : 1);
        return natural + naturalRoom(event) + std::min(left, artificial + artificialRoom(event)) >= count_ - chosen_ - 1;
    }

    void add(const Candidate& candidate)
    {
        Event& event = events_[candidate.event];
        naturalRoom_ -= naturalRoom(event);
        artificialRoom_ -= artificialRoom(event);
        take(event, candidate.natural);
        naturalRoom_ += naturalRoom(event);
        artificialRoom_ += artificialRoom(event);
        artificial_ += candidate.natural ? 0 : 1;
        ++chosen_;
    }

    // Whether a full set stays within the rules with `out` replaced by `in`.
    // Once the set is full only its own counts matter: room() is not kept.
    bool canSwap(const Candidate& out, const Candidate& in) const
    {
        if (out.event != in.event && events_[in.event].chosen >= perEvent_)
            return false;
        return artificial_ - (out.natural ? 0 : 1) + (in.natural ? 0 : 1) <= maxArtificial_;
    }

    void swap(const Candidate& out, const Candidate& in)
    {
        --events_[out.event].chosen;
        ++events_[in.event].chosen;
        artificial_ += (in.natural ? 0 : 1) - (out.natural ? 0 : 1);
    }

private:
    struct Event {
        int chosen = 0, naturalLeft = 0, artificialLeft = 0;
    };
    int naturalRoom(const Event& event) const { return std::min(perEvent_ - event.chosen, event.naturalLeft); }
    int artificialRoom(const Event& event) const
    {
        return std::min(perEvent_ - event.chosen - naturalRoom(event), event.artificialLeft);
    }
    static void take(Event& event, bool natural)
    {
        ++event.chosen;
        --(natural ? event.naturalLeft : event.artificialLeft);
    }

    int count_, maxArtificial_, perEvent_;
    std::vector<Event> events_;
    int naturalRoom_ = 0, artificialRoom_ = 0, artificial_ = 0, chosen_ = 0;
};

void checkSetRules(const Candidates& candidates, const SetRules& rules, const SelectionRules& selection, int maxArtificial)
{
    if (rules.room() >= selection.count)
        return;
    const std::size_t natural = static_cast<std::size_t>(
        std::count_if(candidates.list.begin(), candidates.list.end(), [](const Candidate& c) { return c.natural; }));
    const int neededNatural = selection.count - maxArtificial;
    std::string message = "No set of " + std::to_string(selection.count) + " records: ";
    if (natural < static_cast<std::size_t>(neededNatural)) {
        message += "only " + std::to_string(natural) + " of the " + std::to_string(candidates.list.size()) +
                   " records that meet the per-record rules are natural; a natural share of " +
                   number(selection.naturalShare) + " needs " + std::to_string(neededNatural);
    } else {
        const SetRules eventsAlone(candidates, selection.count, selection.count, selection.perEvent);
        message += "only " + std::to_string(rules.room()) + " of the " + std::to_string(candidates.list.size()) +
                   " records that meet the per-record rules can be taken together with at most " +
                   std::to_string(selection.perEvent) + " of one event (they come from " +
                   std::to_string(candidates.events) + " events)";
        if (eventsAlone.room() >= selection.count)
            message += " and at most " + std::to_string(maxArtificial) + " artificial (a natural share of " +
                       number(selection.naturalShare) + ")";
        message += "; " + std::to_string(selection.count) + " are needed";
    }
    throw platform::AppError(message + ".");
}

// The misfit of the set whose scaled spectra sum to `sum` (plus `add`, less
// `remove`, either may be null) over `size` records.
double misfitOf(const std::vector<double>& sum, const double* add, const double* remove, double size,
                const std::vector<double>& logTarget)
{
    double total = 0.0;
    for (std::size_t k = 0; k < sum.size(); ++k) {
        double value = sum[k];
        if (add)
            value += add[k];
        if (remove)
            value -= remove[k];
        if (!(value > 0.0))
            return kInfinity;
        const double gap = std::log(value / size) - logTarget[k];
        total += gap * gap;
    }
    return total / static_cast<double>(sum.size());
}

} // namespace

double selectionMisfit(const std::vector<double>& meanSpectrum, const std::vector<double>& target)
{
    std::vector<double> logTarget(target.size());
    for (std::size_t k = 0; k < target.size(); ++k)
        logTarget[k] = std::log(target[k]);
    return meanSpectrum.empty() ? 0.0 : misfitOf(meanSpectrum, nullptr, nullptr, 1.0, logTarget);
}

Selection selectRecords(const std::vector<files::LibraryRecord>& library, const std::vector<double>& libraryPeriods,
                        const SelectionRules& rules)
{
    checkRules(libraryPeriods, rules);
    const Candidates candidates = candidatesOf(library, libraryPeriods, rules);
    const int maxArtificial = static_cast<int>(std::floor((1.0 - rules.naturalShare) * rules.count + 1e-9));
    SetRules setRules(candidates, rules.count, maxArtificial, rules.perEvent);
    checkSetRules(candidates, setRules, rules, maxArtificial);

    // The misfit is taken on the arithmetic mean of the scaled spectra, the
    // mean the codes' check compares with the target, in logs so that a set
    // twice too high is as far off as one half too low. Running sums make a
    // trial O(periods).
    const std::size_t periodCount = rules.periods.size();
    std::vector<double> logTarget(periodCount);
    for (std::size_t k = 0; k < periodCount; ++k)
        logTarget[k] = std::log(rules.target[k]);
    const auto row = [&](std::size_t i) { return candidates.scaled.data() + i * periodCount; };
    std::vector<char> taken(candidates.list.size(), 0);
    std::vector<std::size_t> chosen;
    std::vector<double> sum(periodCount, 0.0);
    const auto resum = [&] {
        // From scratch, in candidate order: the sums never drift, and the same set always sums alike.
        std::sort(chosen.begin(), chosen.end());
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const std::size_t i : chosen)
            for (std::size_t k = 0; k < periodCount; ++k)
                sum[k] += row(i)[k];
    };

    while (setRules.chosen() < rules.count) {
        const double size = static_cast<double>(chosen.size() + 1);
        std::size_t best = candidates.list.size();
        double bestMisfit = kInfinity;
        for (std::size_t i = 0; i < candidates.list.size(); ++i) {
            if (taken[i] || !setRules.canAdd(candidates.list[i]))
                continue;
            const double misfit = misfitOf(sum, row(i), nullptr, size, logTarget);
            if (best == candidates.list.size() || misfit < bestMisfit) {
                best = i;
                bestMisfit = misfit;
            }
        }
        if (best == candidates.list.size())
            throw platform::AppError("Record selection: no record can be added under the set rules.");
        taken[best] = 1;
        chosen.push_back(best);
        setRules.add(candidates.list[best]);
        resum();
    }

    const double size = static_cast<double>(rules.count);
    double misfit = misfitOf(sum, nullptr, nullptr, size, logTarget);
    // Each pass takes the one swap that gains most; a bound keeps a pathological library from running long.
    for (int pass = 0; pass < 100 * rules.count + 100; ++pass) {
        std::size_t bestOut = chosen.size(), bestIn = 0;
        double bestMisfit = misfit - kSwapGain;
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const Candidate& out = candidates.list[chosen[c]];
            for (std::size_t i = 0; i < candidates.list.size(); ++i) {
                if (taken[i] || !setRules.canSwap(out, candidates.list[i]))
                    continue;
                const double trial = misfitOf(sum, row(i), row(chosen[c]), size, logTarget);
                if (trial < bestMisfit) {
                    bestOut = c;
                    bestIn = i;
                    bestMisfit = trial;
                }
            }
        }
        if (bestOut == chosen.size())
            break;
        setRules.swap(candidates.list[chosen[bestOut]], candidates.list[bestIn]);
        taken[chosen[bestOut]] = 0;
        taken[bestIn] = 1;
        chosen[bestOut] = bestIn;
        resum();
        misfit = misfitOf(sum, nullptr, nullptr, size, logTarget);
    }

    // Candidates are in library order, so the sorted set is too.
    Selection selection;
    for (const std::size_t i : chosen) {
        selection.records.push_back(candidates.list[i].record);
        selection.factors.push_back(candidates.list[i].factor);
    }
    selection.misfit = misfit;
    for (const double value : sum)
        selection.meanSpectrum.push_back(value / size);
    return selection;
}

std::string chosenList(const std::vector<files::LibraryRecord>& library, const Selection& selection)
{
    std::string text;
    for (std::size_t n = 0; n < selection.records.size(); ++n) {
        const files::LibraryRecord& record = library.at(selection.records[n]);
        const std::string& path = record.path;
        // The list's grammar splits a line at its last comma and ends it at '#'.
        const auto refuse = [&](const std::string& why) {
            throw platform::AppError("The record \"" + path + "\" cannot be written to a record list: " + why + ".");
        };
        if (path.find_first_of(",#") != std::string::npos)
            refuse("a list line cannot hold a path with a comma or '#'; rename the file or move it to a folder without them");
        if (path.find_first_of("\r\n") != std::string::npos || path.find('\0') != std::string::npos)
            refuse("its path holds a line break or a NUL byte");
        if (path.empty())
            refuse("it has no path");
        if (path.front() == ' ' || path.front() == '\t' || path.back() == ' ' || path.back() == '\t')
            refuse("a list line drops the spaces its path starts or ends with");
        if (!platform::pathFromText(path).is_absolute())
            refuse("its path is not absolute, so the list would read it from the list's own folder");
        text += path + "," + files::csvNumber(selection.factors.at(n)) + (record.natural ? "" : "  # artificial") + "\n";
    }
    return text;
}

SelectionRules selectionRules(const Request& request, const std::vector<double>& buildingPeriods,
                              const std::vector<double>& massRatios, int count, std::pair<double, double> scaleLimits,
                              double naturalShare, int perEvent)
{
    if (!request.design)
        throw platform::AppError("--select needs --design-spectrum: the set is picked to fit it.");
    if (!request.units.declared())
        throw platform::AppError("--select needs --units and --record-unit: the design spectrum is in g.");
    const response::DesignSpectrum& design = *request.design;
    SelectionRules rules;
    rules.count = count;
    rules.periods = response::checkPeriods(design, buildingPeriods, massRatios);
    const response::DesignSpectrum target = response::checkTarget(design);
    for (const double period : rules.periods)
        rules.target.push_back(target.sa(period).value_or(0.0));
    rules.damping = target.damping;
    rules.scaleLimits = scaleLimits;
    rules.perEvent = perEvent;
    const bool gb = design.code == response::DesignCode::Gb50011;
    rules.naturalShare = naturalShare >= 0.0 ? naturalShare : gb ? 2.0 / 3.0 : 0.0;
    // The commentary of GB 50011 §5.1.2: an effective duration of at least 5 T1.
    if (gb)
        rules.shortestDuration = 5.0 * buildingPeriods.front();
    rules.scaling = SelectionScaling::None;
    if (request.scaleTo) {
        const ScaleTarget& scale = *request.scaleTo;
        if (scale.suite || scale.periods)
            throw platform::AppError("--select scales each record to the design spectrum over the check's periods: "
                                     "give --scale-to spectrum, without a range of its own or ,suite.");
        if (scale.kind == ScaleTarget::Kind::DesignSpectrum) {
            rules.scaling = SelectionScaling::Spectrum;
        } else {
            rules.scaling = SelectionScaling::PeakGroundAcceleration;
            rules.targetPga = scale.pga ? *scale.pga : design.codePeakAcceleration.value_or(0.0);
        }
    }
    return rules;
}

ChosenSet chooseSet(const Request& request, const files::RecordLibrary& library, int count,
                    std::pair<double, double> scaleLimits, double naturalShare, int perEvent)
{
    ChosenSet chosen;
    chosen.model = modelOf(modelTextsOf(request));
    FailingNotifier notifier;
    chosen.solution = analysis::solveModes(chosen.model, notifier);
    const BuildingPeriods building = buildingPeriods(chosen.model, chosen.solution);
    const SelectionRules rules =
        selectionRules(request, building.periods, building.massRatios, count, scaleLimits, naturalShare, perEvent);
    const std::vector<files::LibraryRecord> records = library.records();
    chosen.candidates = records.size();
    chosen.selection = selectRecords(records, library.periods(), rules);
    // The library keeps g; a record without a stated unit is read by the check in the run's unit.
    for (std::size_t n = 0; n < chosen.selection.records.size(); ++n) {
        const files::LibraryRecord& record = records[chosen.selection.records[n]];
        if (record.format == "PEER AT2")
            continue;
        const auto unit = analysis::recordUnitNamed(record.unit);
        if (!unit)
            throw platform::AppError("The record \"" + record.path + "\" has no unit the check can read it in.");
        chosen.selection.factors[n] *= analysis::recordToModelAcceleration(request.units, *unit) /
                                       analysis::recordToModelAcceleration(request.units, request.units.record);
    }
    chosen.list = chosenList(records, chosen.selection);
    return chosen;
}

} // namespace studies
