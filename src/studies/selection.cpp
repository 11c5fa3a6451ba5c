#include "studies/selection.h"
#include "response/design_code.h"

#include "response/record_set_check.h"
#include "studies/record_filter.h"
#include "studies/record_input.h"
#include "studies/record_set.h"
#include "studies/request.h"

#include "files/csv.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/number_text.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <map>

namespace studies {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A swap must gain more than rounding noise, or two equal sets could trade places forever.
constexpr double kSwapGain = 1e-12;
// How far inside the check's limits on the mean a picked set is held (2 %).
constexpr double kInsideMargin = 1.02;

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
    if (!(rules.lowestRatio >= 0.0 && rules.lowestRatio <= 1.0) || !(rules.highestRatio >= 1.0))
        refuse("the mean spectrum's bounds " + number(rules.lowestRatio) + " to " + number(rules.highestRatio) +
               " of the target do not hold the target itself");
    if (!(rules.leastMeanPga >= 0.0) || !std::isfinite(rules.leastMeanPga))
        refuse("the least mean pga " + number(rules.leastMeanPga) + " g is not a value of 0 or more");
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
// and its scaled spectrum at the periods followed by its scaled pga (row i of
// `scaled`, width() long); and every record's ranking.
struct Candidates {
    std::vector<Candidate> list;
    std::vector<double> scaled;
    std::size_t events = 0;
    std::vector<RankedRecord> ranked; // in library order until ranked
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
    // 1: left out by the door; 2: failed an earlier check.
    std::vector<char> leftOut(library.size(), 0);
    for (const std::size_t r : rules.failedCheck)
        if (r < library.size())
            leftOut[r] = 2;
    for (const std::size_t r : rules.leftOut)
        if (r < library.size())
            leftOut[r] = 1;

    // How many records each rule alone leaves, so that a failure names the rule that binds.
    std::size_t kept = 0, withDamping = 0, longEnough = 0, withinLimits = 0, positive = 0;
    Candidates candidates;
    std::map<std::string, std::size_t> events;
    std::vector<double> spectrum(periodCount);
    for (std::size_t r = 0; r < library.size(); ++r) {
        const files::LibraryRecord& record = library[r];
        RankedRecord ranked{r, leftOut[r] == 1 ? Barred::LeftOut : leftOut[r] == 2 ? Barred::FailedCheck : Barred::No,
                            kInfinity, kInfinity, false};
        const auto bar = [&](Barred why) {
            if (ranked.barred == Barred::No)
                ranked.barred = why;
        };
        kept += leftOut[r] == 1 ? 0 : 1;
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
            if (spectral)
                ranked.factor = factor;
            if (!spectral)
                bar(Barred::NoSpectrum);
            if (!duration)
                bar(Barred::TooShort);
            if (!limits)
                bar(Barred::OutsideLimits);
            if (ranked.barred == Barred::No) {
                Candidate candidate{r, factor, record.natural, 0};
                // A record without an event is an event of its own.
                const std::string key = record.event.empty() ? std::string("\x01") + std::to_string(r) : "\x02" + record.event;
                candidate.event = events.emplace(key, events.size()).first->second;
                candidates.list.push_back(candidate);
                for (std::size_t k = 0; k < periodCount; ++k)
                    candidates.scaled.push_back(factor * spectrum[k]);
                candidates.scaled.push_back(factor * record.pga);
            }
        } else {
            bar(Barred::NoSpectrum);
        }
        candidates.ranked.push_back(ranked);
    }
    candidates.events = events.size();

    const std::size_t needed = static_cast<std::size_t>(rules.count);
    if (candidates.list.size() >= needed)
        return candidates;
    const std::size_t all = library.size();
    std::vector<std::string> binding;
    if (kept < needed)
        binding.push_back(recordCount(kept, all) + " pass the record filter");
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
                   (kept < all ? std::to_string(kept) + " pass the record filter, " : std::string()) +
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

// How well a set fits: the misfit, and how far its mean breaks the mean's
// tests (0 when it meets them).
struct Fit {
    double misfit = kInfinity;
    double breach = kInfinity;
};

// A set that meets the mean's tests beats one that does not; among sets
// that break them, the smaller breach; then the smaller misfit. `gain` is
// the least improvement that counts.
bool better(const Fit& a, const Fit& b, double gain = 0.0)
{
    if (a.breach != b.breach && (a.breach == 0.0 || b.breach == 0.0 || std::abs(a.breach - b.breach) > gain))
        return a.breach < b.breach;
    return a.misfit < b.misfit - gain;
}

// The scaled means' logarithmic bounds and the target, once.
struct Bounds {
    std::vector<double> logTarget;
    double logLowest = -kInfinity, logHighest = kInfinity, logLeastPga = -kInfinity;
    explicit Bounds(const SelectionRules& rules)
    {
        for (const double sa : rules.target)
            logTarget.push_back(std::log(sa));
        if (rules.lowestRatio > 0.0)
            logLowest = std::log(rules.lowestRatio);
        if (std::isfinite(rules.highestRatio))
            logHighest = std::log(rules.highestRatio);
        if (rules.leastMeanPga > 0.0)
            logLeastPga = std::log(rules.leastMeanPga);
    }
};

double squaredExcess(double value) { return value > 0.0 ? value * value : 0.0; }

// The fit of the set whose scaled rows sum to `sum` (plus `add`, less
// `remove`, either may be null) over `size` records. A row is the periods'
// spectrum, then the pga.
Fit fitOf(const std::vector<double>& sum, const double* add, const double* remove, double size, const Bounds& bounds)
{
    const std::size_t periodCount = bounds.logTarget.size();
    Fit fit{0.0, 0.0};
    for (std::size_t k = 0; k <= periodCount; ++k) {
        double value = sum[k];
        if (add)
            value += add[k];
        if (remove)
            value -= remove[k];
        if (k == periodCount) {
            if (std::isfinite(bounds.logLeastPga))
                fit.breach += squaredExcess(bounds.logLeastPga - (value > 0.0 ? std::log(value / size) : -kInfinity));
            break;
        }
        if (!(value > 0.0))
            return Fit{};
        const double gap = std::log(value / size) - bounds.logTarget[k];
        fit.misfit += gap * gap;
        fit.breach += squaredExcess(bounds.logLowest - gap) + squaredExcess(gap - bounds.logHighest);
    }
    fit.misfit /= static_cast<double>(periodCount);
    return fit;
}

} // namespace

double selectionMisfit(const std::vector<double>& meanSpectrum, const std::vector<double>& target)
{
    double total = 0.0;
    for (std::size_t k = 0; k < meanSpectrum.size() && k < target.size(); ++k) {
        if (!(meanSpectrum[k] > 0.0))
            return kInfinity;
        const double gap = std::log(meanSpectrum[k] / target[k]);
        total += gap * gap;
    }
    return meanSpectrum.empty() ? 0.0 : total / static_cast<double>(meanSpectrum.size());
}

Selection selectRecords(const std::vector<files::LibraryRecord>& library, const std::vector<double>& libraryPeriods,
                        const SelectionRules& rules)
{
    checkRules(libraryPeriods, rules);
    Candidates candidates = candidatesOf(library, libraryPeriods, rules);
    const int maxArtificial = static_cast<int>(std::floor((1.0 - rules.naturalShare) * rules.count + 1e-9));
    SetRules setRules(candidates, rules.count, maxArtificial, rules.perEvent);
    checkSetRules(candidates, setRules, rules, maxArtificial);

    // The misfit is taken on the arithmetic mean of the scaled spectra, the
    // mean the codes' check compares with the target, in logs so that a set
    // twice too high is as far off as one half too low. Running sums make a
    // trial O(periods).
    const std::size_t periodCount = rules.periods.size();
    const std::size_t width = periodCount + 1;
    const Bounds bounds(rules);
    const auto row = [&](std::size_t i) { return candidates.scaled.data() + i * width; };
    std::vector<char> taken(candidates.list.size(), 0);
    std::vector<std::size_t> chosen;
    std::vector<double> sum(width, 0.0);
    const auto resum = [&] {
        // From scratch, in candidate order: the sums never drift, and the same set always sums alike.
        std::sort(chosen.begin(), chosen.end());
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const std::size_t i : chosen)
            for (std::size_t k = 0; k < width; ++k)
                sum[k] += row(i)[k];
    };

    while (setRules.chosen() < rules.count) {
        const double size = static_cast<double>(chosen.size() + 1);
        std::size_t best = candidates.list.size();
        Fit bestFit;
        for (std::size_t i = 0; i < candidates.list.size(); ++i) {
            if (taken[i] || !setRules.canAdd(candidates.list[i]))
                continue;
            const Fit fit = fitOf(sum, row(i), nullptr, size, bounds);
            if (best == candidates.list.size() || better(fit, bestFit)) {
                best = i;
                bestFit = fit;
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
    Fit fit = fitOf(sum, nullptr, nullptr, size, bounds);
    // Each pass takes the one swap that gains most; a bound keeps a pathological library from running long.
    for (int pass = 0; pass < 100 * rules.count + 100; ++pass) {
        std::size_t bestOut = chosen.size(), bestIn = 0;
        Fit bestFit = fit;
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const Candidate& out = candidates.list[chosen[c]];
            for (std::size_t i = 0; i < candidates.list.size(); ++i) {
                if (taken[i] || !setRules.canSwap(out, candidates.list[i]))
                    continue;
                const Fit trial = fitOf(sum, row(i), row(chosen[c]), size, bounds);
                if (better(trial, bestFit, bestOut == chosen.size() ? kSwapGain : 0.0)) {
                    bestOut = c;
                    bestIn = i;
                    bestFit = trial;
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
        fit = fitOf(sum, nullptr, nullptr, size, bounds);
    }

    // Candidates are in library order, so the sorted set is too.
    Selection selection;
    for (const std::size_t i : chosen) {
        selection.records.push_back(candidates.list[i].record);
        selection.factors.push_back(candidates.list[i].factor);
    }
    selection.misfit = fit.misfit;
    selection.meetsMeanTests = fit.breach == 0.0;
    for (std::size_t k = 0; k < periodCount; ++k)
        selection.meanSpectrum.push_back(sum[k] / size);

    // Each candidate's own fit ranks it; the barred follow in library order.
    std::vector<RankedRecord> ranked, barred;
    const std::vector<double> zero(width, 0.0);
    for (std::size_t i = 0; i < candidates.list.size(); ++i) {
        RankedRecord& record = candidates.ranked[candidates.list[i].record];
        record.misfit = fitOf(zero, row(i), nullptr, 1.0, bounds).misfit;
        record.chosen = taken[i] != 0;
    }
    for (const RankedRecord& record : candidates.ranked)
        (record.barred == Barred::No ? ranked : barred).push_back(record);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedRecord& a, const RankedRecord& b) { return a.misfit < b.misfit; });
    ranked.insert(ranked.end(), barred.begin(), barred.end());
    selection.ranked = std::move(ranked);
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
    const response::CodeSpectrum& code = *design.code;
    rules.naturalShare = naturalShare >= 0.0 ? naturalShare : code.naturalShare();
    rules.shortestDuration = code.shortestDurationInFirstPeriods() * buildingPeriods.front();
    // The mean's tests of the check, a little inside its limits: the library's
    // spectra are interpolated between its periods, where the check computes
    // each record's own.
    const response::MeanLimits limits = code.meanLimits();
    rules.lowestRatio = limits.lowestRatio * kInsideMargin;
    if (std::isfinite(limits.highestRatio))
        rules.highestRatio = limits.highestRatio / kInsideMargin;
    if (limits.leastMeanPga > 0.0)
        rules.leastMeanPga = limits.leastMeanPga * kInsideMargin;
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
            rules.targetPga = scale.pga ? *scale.pga : code.peakForTimeHistories().value_or(0.0);
        }
    }
    return rules;
}

namespace {

// The selection's records as the list writes them: the library keeps g, and a
// record without a stated unit is read by the check in the run's unit.
void convertFactors(const Request& request, const std::vector<files::LibraryRecord>& records, Selection& selection)
{
    for (std::size_t n = 0; n < selection.records.size(); ++n) {
        const files::LibraryRecord& record = records[selection.records[n]];
        if (record.format == "PEER AT2")
            continue;
        const auto unit = analysis::recordUnitNamed(record.unit);
        if (!unit)
            throw platform::AppError("The record \"" + record.path + "\" has no unit the check can read it in.");
        selection.factors[n] *= analysis::recordToModelAcceleration(request.units, *unit) /
                                analysis::recordToModelAcceleration(request.units, request.units.record);
    }
}

// The required tests a checked set fails, with their figures and clauses;
// each record that failed to run counts as one.
std::vector<std::string> failingTests(const RecordSetRun& run)
{
    std::vector<std::string> failing;
    for (const response::SetRecord& record : run.result.records)
        if (!record.error.empty())
            failing.push_back("the record " + record.name + " failed: " + record.error);
    for (const response::SetTest& test : run.result.check.tests)
        if (!test.pass && !test.advice)
            failing.push_back(test.name + " " + number(test.value) + ", not " + test.limit + " (" + test.clause + ")");
    return failing;
}

// The records of a failed set to leave out of the next: those that failed to
// run, and for GB 50011 those below 65 % of the CQC base shear, or, when only
// the mean falls below 80 %, the weakest. None: no record is to blame.
std::vector<std::size_t> toBlame(const RecordSetRun& run, const Selection& selection,
                                 const std::optional<response::BaseShearLimits>& limits)
{
    std::vector<std::size_t> blamed;
    const std::vector<double>& ratios = run.result.check.baseShearRatios;
    const std::vector<response::SetRecord>& records = run.result.records;
    if (records.size() != selection.records.size() || ratios.size() != records.size())
        return blamed;
    double mean = 0.0;
    std::size_t weakest = records.size(), good = 0;
    for (std::size_t n = 0; n < records.size(); ++n) {
        if (!records[n].error.empty()) {
            blamed.push_back(selection.records[n]);
            continue;
        }
        ++good;
        mean += ratios[n];
        if (weakest == records.size() || ratios[n] < ratios[weakest])
            weakest = n;
        if (limits && ratios[n] < limits->smallest)
            blamed.push_back(selection.records[n]);
    }
    if (limits && blamed.empty() && good > 0 && mean / static_cast<double>(good) < limits->mean)
        blamed.push_back(selection.records[weakest]);
    return blamed;
}

} // namespace

SelectionAsked selectionAsked(int count, const std::optional<files::ProjectSelection>& kept)
{
    SelectionAsked asked;
    if (kept)
        asked = {count, kept->scaleLimits, kept->naturalShare.value_or(-1.0), kept->perEvent, kept->where};
    asked.count = count;
    return asked;
}

std::optional<double> naturalShareOf(const std::string& text)
{
    try {
        const std::size_t slash = text.find('/');
        const double share = slash == std::string::npos
                                 ? platform::textToFloat(text)
                                 : platform::textToFloat(text.substr(0, slash)) /
                                       platform::textToFloat(text.substr(slash + 1));
        if (share >= 0.0 && share <= 1.0)
            return share;
    } catch (const platform::AppError&) {
    }
    return std::nullopt;
}

void proveSet(ChosenSet& chosen, const std::optional<response::BaseShearLimits>& limits, const std::function<std::string(Selection&)>& listOf,
              const std::function<RecordSetRun(const std::string&)>& check)
{
    SelectionRules rules = chosen.rules;
    Selection selection = chosen.selection;
    std::string list = chosen.list;
    std::size_t fewestFailing = 0;
    chosen.check.reset();
    for (int tried = 1;; ++tried) {
        RecordSetRun run = check(list);
        const std::vector<std::string> failing = failingTests(run);
        const std::vector<std::size_t> blamed = toBlame(run, selection, limits);
        chosen.setsTried = tried;
        if (!chosen.check || failing.size() < fewestFailing) {
            fewestFailing = failing.size();
            chosen.selection = selection;
            chosen.list = list;
            chosen.check = std::move(run);
            chosen.failing.clear();
            for (const std::string& test : failing)
                chosen.failing += (chosen.failing.empty() ? "" : "; ") + test;
        }
        if (fewestFailing == 0 || tried >= kMostSetsTried || blamed.empty())
            break;
        rules.failedCheck.insert(rules.failedCheck.end(), blamed.begin(), blamed.end());
        try {
            selection = selectRecords(chosen.records, chosen.libraryPeriods, rules);
        } catch (const platform::AppError&) {
            break; // the library holds no further set under the rules
        }
        list = listOf(selection);
    }
}

ChosenSet chooseSet(const Request& request, const files::RecordLibrary& library, const SelectionAsked& asked,
                    bool check, int jobs, analysis::Progress* progress)
{
    ChosenSet chosen;
    chosen.model = modelOf(request, modelTextsOf(request));
    FailingNotifier notifier;
    chosen.solution = analysis::solveModes(chosen.model, notifier);
    const BuildingPeriods building = buildingPeriods(chosen.model, chosen.solution);
    chosen.rules = selectionRules(request, building.periods, building.massRatios, asked.count, asked.scaleLimits,
                                  asked.naturalShare, asked.perEvent);
    chosen.records = library.records();
    chosen.libraryPeriods = library.periods();
    chosen.candidates = chosen.records.size();
    if (!asked.where.empty()) {
        const RecordFilter filter(asked.where);
        for (std::size_t r = 0; r < chosen.records.size(); ++r)
            if (!filter.admits(chosen.records[r]))
                chosen.rules.leftOut.push_back(r);
    }
    chosen.selection = selectRecords(chosen.records, chosen.libraryPeriods, chosen.rules);
    convertFactors(request, chosen.records, chosen.selection);
    chosen.list = chosenList(chosen.records, chosen.selection);
    if (!check)
        return chosen;

    // The list's own check: its factors are its multipliers, so nothing is scaled again.
    chosen.checkRequest = std::make_unique<Request>(request);
    chosen.checkRequest->scaleTo.reset();
    proveSet(
        chosen, request.design->code->baseShearLimits(),
        [&](Selection& selection) {
            convertFactors(request, chosen.records, selection);
            return chosenList(chosen.records, selection);
        },
        [&](const std::string& list) {
            return runRecordSet(*chosen.checkRequest, chosen.model, chosen.solution,
                                files::recordListEntries(list, "the chosen list"), jobs, progress);
        });
    return chosen;
}

} // namespace studies
