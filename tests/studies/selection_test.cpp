// Picking a suite from the library: synthetic records whose spectra are
// simple shapes, so that the best set is known or can be found by trying all.
#include "studies/selection.h"

#include "program_run.h"
#include "files/record_list.h"
#include "studies/runs.h"
#include "platform/errors.h"
#include "studies/library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using files::LibraryRecord;

// Tests the choice of a record set that fits a target spectrum, from single rules up to the
// repeated check of a whole set. Helpers build synthetic records sampled on the library's period
// grid and rules whose periods are points of that same grid; selectRecords then picks indices into
// the library vector, which the tests compare with known sets or with an exhaustive search. The
// later tests write the choice as a list, read it back, and let proveSet replace sets that a fake
// check fails. Expected indices depend on the order in which the helpers add records.
const std::vector<double>& periods()
{
    static const std::vector<double> library = studies::libraryPeriods();
    return library;
}

// A design-like shape: a plateau to 0.5 s, then falling as 1/T.
double shape(double t)
{
    return t <= 0.5 ? 1.0 : 0.5 / t;
}

// Samples the curve at once on the grid of periods(), so a record holds plain values and keeps no
// link to the function. The peak acceleration is the curve's value at 0.01 s, which makes it
// follow the level of the shape unless a test overwrites it. There is one spectrum row, for 5 %
// damping; dampings and spectra are parallel vectors.
LibraryRecord record(const std::string& name, const std::function<double(double)>& sa, bool natural = true,
                     const std::string& event = {}, double duration = 10.0)
{
    LibraryRecord r;
    r.path = "/records/" + name + ".at2";
    r.natural = natural;
    r.event = event;
    r.effectiveDuration = duration;
    r.pga = sa(0.01);
    r.dampings = {0.05};
    r.spectra.emplace_back();
    for (const double t : periods())
        r.spectra[0].push_back(sa(t));
    return r;
}

// Periods taken from the library's own, so no interpolation stands between the test and the choice.
studies::SelectionRules rulesFor(const std::function<double(double)>& target, int count, std::size_t every = 10)
{
    studies::SelectionRules rules;
    rules.count = count;
    // Starts at grid index 5 and takes steps of `every`, so rule period k is grid index 5 + every
    // * k. The exhaustive search further down repeats this formula with a step of 7, and the two
    // have to change together.
    for (std::size_t k = 5; k < periods().size(); k += every) {
        rules.periods.push_back(periods()[k]);
        rules.target.push_back(target(periods()[k]));
    }
    return rules;
}

// Four records of the target's shape at powers of two, so their scaled
// spectra are bit for bit the target's; four of other slopes fit worse.
std::vector<LibraryRecord> fittingAndPoor()
{
    // The fitting records take indices 0 to 3 and the poor ones 4 to 7. The tests name records by
    // these indices, so the order in which they are added matters.
    std::vector<LibraryRecord> library;
    const double levels[] = {0.5, 1.0, 2.0, 0.25};
    // The lambda refers to the local array, which works because record() evaluates it before
    // returning and stores the numbers alone. The index is captured by value.
    for (int i = 0; i < 4; ++i)
        library.push_back(record("F" + std::to_string(i), [&, i](double t) { return levels[i] * shape(t); }));
    const double slopes[] = {-0.6, 0.4, -1.2, 0.8};
    for (int i = 0; i < 4; ++i)
        library.push_back(record("P" + std::to_string(i), [&, i](double t) { return 0.4 * std::pow(t, slopes[i]); }));
    return library;
}

std::vector<std::size_t> indices(std::initializer_list<std::size_t> list)
{
    return list;
}

TEST(Selection, TheRecordsOfTheTargetsShapeAreChosenAndScaledToIt)
{
    const auto library = fittingAndPoor();
    const auto rules = rulesFor([](double t) { return 0.8 * shape(t); }, 4);
    const studies::Selection chosen = studies::selectRecords(library, periods(), rules);
    EXPECT_EQ(chosen.records, indices({0, 1, 2, 3}));
    // The factor is the target's level over the record's: 0.8 / 0.5 = 1.6, 0.8 / 1 = 0.8, 0.8 / 2
    // = 0.4 and 0.8 / 0.25 = 3.2.
    const std::vector<double> factors{1.6, 0.8, 0.4, 3.2};
    ASSERT_EQ(chosen.factors.size(), factors.size());
    for (std::size_t n = 0; n < factors.size(); ++n)
        EXPECT_NEAR(chosen.factors[n], factors[n], 1e-14);
    // The misfit is a mean of squared logarithms, so a bound of 1e-20 allows a typical relative
    // deviation of about 1e-10.
    EXPECT_NEAR(chosen.misfit, 0.0, 1e-20);
    ASSERT_EQ(chosen.meanSpectrum.size(), rules.periods.size());
    for (std::size_t k = 0; k < rules.periods.size(); ++k)
        EXPECT_NEAR(chosen.meanSpectrum[k], rules.target[k], 1e-12 * rules.target[k]);
}

TEST(Selection, ARecordTheRulesForbidIsLeftOut)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<LibraryRecord>&, studies::SelectionRules&)> change;
        std::vector<std::size_t> leftOut;
    };
    // Each change bars a record that would otherwise fit perfectly. In the two factor cases F2
    // drops to a level of 2 / 64 = 0.03125 and needs a factor of 25.6, while F3 rises to 0.25 * 64
    // = 16 and needs 0.05; both lie outside the limits the rules start with. The pga is left alone
    // there because spectrum scaling works from the spectra.
    const std::vector<Case> cases = {
        {"too short", [](auto& l, auto& r) { l[1].effectiveDuration = 4.9; r.shortestDuration = 5.0; }, {1}},
        {"factor above the limits", [](auto& l, auto&) { for (double& sa : l[2].spectra[0]) sa /= 64; }, {2}},
        {"factor below the limits", [](auto& l, auto&) { for (double& sa : l[3].spectra[0]) sa *= 64; }, {3}},
        {"pga factor beyond the limits",
         [](auto& l, auto& r) {
             r.scaling = studies::SelectionScaling::PeakGroundAcceleration;
             r.targetPga = 0.8;
             // The poor records' own pga values would need factors such as 0.126 for P0 or 40 for
             // P3 and could bar them too, leaving no fourth record. At 0.4 they need 0.8 / 0.4 =
             // 2.
             for (std::size_t p = 4; p < l.size(); ++p)
                 l[p].pga = 0.4;
             // F0 now needs a factor of 0.8 / 0.1 = 8, while F1 to F3 keep 0.8, 0.4 and 3.2, so F0
             // alone falls outside.
             l[0].pga = 0.1;
         },
         {0}},
        {"no spectrum at the damping asked",
         [](auto& l, auto& r) {
             r.damping = 0.02;
             // All records first get a 2 % spectrum, then F2 loses its own again. Damping and
             // spectrum are added and removed in pairs to keep the two vectors parallel.
             for (auto& record : l) {
                 record.dampings.push_back(0.02);
                 record.spectra.push_back(record.spectra[0]);
             }
             l[2].dampings.pop_back();
             l[2].spectra.pop_back();
         },
         {2}},
        {"artificial where all must be natural", [](auto& l, auto& r) { l[0].natural = false; r.naturalShare = 1.0; }, {0}},
        // 4 records at a share of 0.75 leave room for one artificial record.
        {"artificial beyond the share",
         [](auto& l, auto& r) {
             // F0 and F1 fit equally well, so the share alone cannot say which one goes. The
             // expected answer keeps the lower index and drops F1; the case of one event below
             // likewise keeps F0 and drops F3.
             l[0].natural = l[1].natural = false;
             r.naturalShare = 0.75;
         },
         {1}},
        {"second record of one event",
         [](auto& l, auto& r) {
             l[0].event = l[3].event = "Chi-Chi";
             r.perEvent = 1;
         },
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto library = fittingAndPoor();
        auto rules = rulesFor([](double t) { return 0.8 * shape(t); }, 4);
        c.change(library, rules);
        const studies::Selection chosen = studies::selectRecords(library, periods(), rules);
        ASSERT_EQ(chosen.records.size(), 4u);
        for (const std::size_t out : c.leftOut)
            EXPECT_EQ(std::count(chosen.records.begin(), chosen.records.end(), out), 0) << out;
        // The other fitting records stay, and a poor one takes the free place.
        for (std::size_t f = 0; f < 4; ++f) {
            if (std::count(c.leftOut.begin(), c.leftOut.end(), f) == 0) {
                EXPECT_EQ(std::count(chosen.records.begin(), chosen.records.end(), f), 1) << f;
            }
        }
        // A poor record in the set must leave a visible misfit. A value near zero would mean that
        // the barred record had still shaped the mean.
        EXPECT_GT(chosen.misfit, 1e-6);
    }
}

// Every subset of `size` records of `n`, as index lists in lexicographic order.
void subsets(std::size_t n, std::size_t size, std::vector<std::size_t>& current,
             const std::function<void(const std::vector<std::size_t>&)>& visit)
{
    // The visitor receives the working vector itself, which changes again after the call, so it
    // has to copy any set it wants to keep.
    if (current.size() == size)
        return visit(current);
    // Starting one past the last index keeps the sets ascending and free of repeats: for n = 3 and
    // size 2 the visits are {0,1}, {0,2}, {1,2}. The vector must be empty on the outermost call,
    // and the pop restores it for the next branch.
    for (std::size_t i = current.empty() ? 0 : current.back() + 1; i < n; ++i) {
        current.push_back(i);
        subsets(n, size, current, visit);
        current.pop_back();
    }
}

TEST(Selection, GreedyAndSwapsFindTheBestSetThatTryingAllFinds)
{
    // Ten records of varied slopes, levels and bumps: no one shape fits.
    std::vector<LibraryRecord> library;
    for (int i = 0; i < 10; ++i) {
        // The factor 7 modulo 10 runs through ten different levels from 0.2 to 0.83 in shuffled
        // order, so level does not rise with slope. Records 0, 3 and 6 end up artificial, and the
        // first six share three events in pairs; records 7 to 9 are replaced below by natural ones
        // without an event.
        const double slope = -1.4 + 0.3 * i, level = 0.2 + 0.07 * ((i * 7) % 10), bump = 0.3 * ((i * 3) % 4);
        library.push_back(record("R" + std::to_string(i), [=](double t) {
            return level * std::pow(t, slope) * (1.0 + bump * std::exp(-std::pow(std::log(t / 0.3), 2)));
        }, i % 3 != 0, i < 6 ? "E" + std::to_string(i / 2) : std::string()));
    }
    // Two records whose waves cancel, and one near the flat target alone: the
    // greedy takes the near one first, and only a swap finds the pair.
    library[7] = record("R7", [](double t) { return 0.4 * (1 + 0.5 * std::sin(std::log(t))); });
    // The sine terms cancel in the plain mean of R7 and R8, leaving 0.4 at each period and a
    // misfit of zero up to rounding. At 0.1 s R7 alone is off by about 0.46 in logarithm, while R9
    // is off by 0.05 * 2.3 = 0.115, which is why R9 looks better at first.
    library[8] = record("R8", [](double t) { return 0.4 * (1 - 0.5 * std::sin(std::log(t))); });
    library[9] = record("R9", [](double t) { return 0.4 * std::pow(t, 0.05); });
    struct Case {
        const char* name;
        std::function<double(double)> target;
        int count;
        studies::SelectionScaling scaling;
        double naturalShare;
        int perEvent;
    };
    using S = studies::SelectionScaling;
    const std::vector<Case> cases = {
        {"design shape, unscaled", [](double t) { return 0.5 * shape(t); }, 3, S::None, 0.0, 0},
        {"design shape, scaled", [](double t) { return 0.5 * shape(t); }, 4, S::Spectrum, 0.0, 0},
        {"rising, scaled", [](double t) { return 0.3 * std::pow(t, 0.3); }, 3, S::Spectrum, 0.0, 0},
        {"steep fall, unscaled", [](double t) { return 0.2 / t; }, 4, S::None, 0.0, 0},
        {"design shape, two thirds natural, one an event", [](double t) { return 0.4 * shape(t); }, 3, S::Spectrum,
         2.0 / 3.0, 1},
        {"flat, all natural", [](double) { return 0.4; }, 4, S::Spectrum, 1.0, 0},
        {"flat pair, unscaled", [](double) { return 0.4; }, 2, S::None, 0.0, 0},
        {"flat three, unscaled", [](double) { return 0.4; }, 3, S::None, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = rulesFor(c.target, c.count, 7);
        rules.scaling = c.scaling;
        // The exhaustive search applies no limits on the factors, so the limits are set wide
        // enough to stay out of the comparison.
        rules.scaleLimits = {0.01, 100.0};
        rules.naturalShare = c.naturalShare;
        rules.perEvent = c.perEvent;
        const studies::Selection chosen = studies::selectRecords(library, periods(), rules);

        double targetMean = 0.0;
        for (const double sa : rules.target)
            targetMean += sa / rules.target.size();
        // A share of two thirds of 3 records leaves room for one artificial record. The small
        // addition keeps a product that rounds to just under 1 from being floored to 0.
        const int maxArtificial = static_cast<int>(std::floor((1.0 - c.naturalShare) * c.count + 1e-9));
        double best = std::numeric_limits<double>::infinity();
        std::vector<std::size_t> bestSet, current;
        subsets(library.size(), c.count, current, [&](const std::vector<std::size_t>& set) {
            int artificial = 0;
            std::map<std::string, int> events;
            for (const std::size_t i : set) {
                artificial += !library[i].natural;
                // Records without an event are not counted. The count goes up before it is
                // compared, so with a limit of 1 the second record of an event ends the visit; a
                // limit of 0 means no limit.
                if (!library[i].event.empty() && ++events[library[i].event] > c.perEvent && c.perEvent > 0)
                    return;
            }
            if (artificial > maxArtificial)
                return;
            std::vector<double> mean(rules.periods.size(), 0.0);
            for (const std::size_t i : set) {
                const std::vector<double>& sa = library[i].spectra[0];
                double own = 0.0;
                for (std::size_t k = 0; k < rules.periods.size(); ++k)
                    own += sa[5 + 7 * k] / rules.periods.size();
                // Spectrum scaling brings the record's average over the rule periods to the
                // target's average, so a record averaging 0.2 against a target averaging 0.4 gets
                // a factor of 2. The factor must come from the whole sum, hence the two separate
                // loops over the periods.
                const double factor = c.scaling == S::Spectrum ? targetMean / own : 1.0;
                for (std::size_t k = 0; k < rules.periods.size(); ++k)
                    mean[k] += factor * sa[5 + 7 * k] / c.count;
            }
            const double misfit = studies::selectionMisfit(mean, rules.target);
            // A set has to win by more than rounding noise, so among equal sets the first in
            // lexicographic order stays.
            if (misfit < best - 1e-12) {
                best = misfit;
                bestSet = set;
            }
        });
        // Visited sets are ascending, so this also requires the selection to report its indices in
        // ascending order, whatever order it picked them in.
        EXPECT_EQ(chosen.records, bestSet);
        EXPECT_NEAR(chosen.misfit, best, 1e-12);
    }
}

TEST(Selection, AnImpossibleSetNamesTheRuleAndWhatItLeft)
{
    // Spectrum factors for a target of 0.8 times the shape: F0 1.6, F1 0.8,
    // F2 0.4, F3 3.2, P0 0.38, P1 1.62, P2 0.048, P3 1.19.
    struct Case {
        const char* name;
        int count;
        std::function<void(std::vector<LibraryRecord>&, studies::SelectionRules&)> change;
        const char* message;
    };
    // With limits of 1 to 1.5 only P3's 1.19 qualifies. The counts in the other messages follow
    // the same way from the factors above; P2's 0.048 is outside the starting limits as well,
    // which is why the later messages speak of 7 records and not 8.
    const std::vector<Case> cases = {
        {"scale limits", 4, [](auto&, auto& r) { r.scaleLimits = {1.0, 1.5}; },
         "No set of 4 records: only 1 of 8 records are within the scale limits 1 to 1.5; 4 are needed."},
        {"duration", 4,
         [](auto& l, auto& r) {
             // A duration of 5.99 s is just short of the 6 s asked, so F0, P0, P1 and P2 drop out
             // together with P3 at 5 s, leaving F1, F2 and F3.
             for (int i : {0, 4, 5, 6})
                 l[i].effectiveDuration = 5.99;
             l[7].effectiveDuration = 5;
             r.shortestDuration = 6;
         },
         "only 3 of 8 records last at least 6 s (effective duration); 4 are needed."},
        {"damping", 4, [](auto&, auto& r) { r.damping = 0.02; },
         "No set of 4 records: only 0 of 8 records have a spectrum at 2 % damping; 4 are needed."},
        {"each rule alone but not together", 4,
         [](auto& l, auto& r) {
             // Five records last long enough and six lie within 0.35 to 1.7, yet they overlap in
             // P0, P1 and P3 alone: F3 at 3.2 and P2 at 0.048 are long enough but outside the
             // limits.
             for (int i : {0, 1, 2})
                 l[i].effectiveDuration = 3;
             r.shortestDuration = 6;
             r.scaleLimits = {0.35, 1.7};
         },
         "only 3 of 8 records meet every rule together (5 last at least 6 s, 6 are within the scale limits 0.35 to "
         "1.7); 4 are needed."},
        {"natural share", 4,
         [](auto& l, auto& r) {
             // P2 and P3 stay natural, but P2 is already barred by its factor, so one natural
             // record remains where 0.75 * 4 = 3 are needed.
             for (int i : {0, 1, 2, 3, 4, 5})
                 l[i].natural = false;
             r.naturalShare = 0.75;
         },
         "only 1 of the 7 records that meet the per-record rules are natural; a natural share of 0.75 needs 3."},
        {"events", 5,
         [](auto& l, auto& r) {
             for (auto& x : l)
                 x.event = "Kobe";
             // Two records of Kobe and the single one of Loma Prieta make 3, two short of the 5
             // asked.
             l[7].event = "Loma Prieta";
             r.perEvent = 2;
         },
         "only 3 of the 7 records that meet the per-record rules can be taken together with at most 2 of one event "
         "(they come from 2 events); 5 are needed."},
        // Either rule alone leaves 4: Kobe's two, and Loma Prieta's two artificial ones.
        {"events and share together", 4,
         [](auto& l, auto& r) {
             for (auto& x : l)
                 x.event = "Kobe";
             l[3].event = l[7].event = "Loma Prieta";
             l[3].natural = l[7].natural = false;
             // Both Loma Prieta records are artificial and only one artificial record is allowed,
             // so two of Kobe and one of Loma Prieta are the most that fit: 3 of 4.
             r.perEvent = 2;
             r.naturalShare = 0.75;
         },
         "only 3 of the 7 records that meet the per-record rules can be taken together with at most 2 of one event "
         "(they come from 2 events) and at most 1 artificial (a natural share of 0.75); 4 are needed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto library = fittingAndPoor();
        auto rules = rulesFor([](double t) { return 0.8 * shape(t); }, c.count);
        c.change(library, rules);
        try {
            studies::selectRecords(library, periods(), rules);
            ADD_FAILURE() << "no error";
        } catch (const platform::AppError& error) {
            // Searches within the message, because several expected texts leave out its opening
            // words.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(Selection, ALibraryOfARealSizeGivesTheSameSetEveryTime)
{
    // 10,000 records of 50 events, a third artificial: a library of a real size.
    std::vector<LibraryRecord> library;
    for (int i = 0; i < 10000; ++i) {
        // The multipliers scatter slopes from -1.2 to just under 0.3 and levels from 0.1 to just
        // under 1 without a random generator, so each run sees the same library. The largest
        // product, 9999 * 104729, is about 1.05e9 and fits a 32-bit int; beyond some 20,500
        // records it would overflow.
        const double slope = -1.2 + 1.5 * ((i * 7919) % 1000) / 1000.0, level = 0.1 + 0.9 * ((i * 104729) % 997) / 997.0;
        library.push_back(record("R" + std::to_string(100000 + i), [=](double t) { return level * std::pow(t, slope) * shape(t); },
                                 i % 3 != 0, "E" + std::to_string(i % 50), 4.0 + i % 10));
    }
    auto rules = rulesFor([](double t) { return 0.6 * shape(t); }, 7, 1);
    // Keeps the first 40 rule periods, grid indices 5 to 44. Both vectors are cut to the same
    // length because target[k] belongs to periods[k]; on a shorter grid, resize would pad them
    // with zeros instead.
    rules.periods.resize(40);
    rules.target.resize(40);
    rules.naturalShare = 2.0 / 3.0;
    rules.perEvent = 1;
    rules.shortestDuration = 5.0;
    const studies::Selection first = studies::selectRecords(library, periods(), rules);
    const studies::Selection again = studies::selectRecords(library, periods(), rules);
    // The comparisons are exact, not within a tolerance: the same input has to take the same path
    // and add in the same order, down to the last bit.
    EXPECT_EQ(first.records, again.records);
    EXPECT_EQ(first.factors, again.factors);
    EXPECT_EQ(first.misfit, again.misfit);
    EXPECT_EQ(first.meanSpectrum, again.meanSpectrum);
    EXPECT_EQ(first.records.size(), 7u);
}

TEST(Selection, TheChosenListReadsBackAsTheSet)
{
    auto library = fittingAndPoor();
    library[1].natural = false;
    // All four fitting records match a target of half the shape, and the first three are expected.
    // Their factors 1, 0.5 and 0.25 are powers of two with short decimal forms, so the text is
    // predictable and reads back to exactly the same number.
    auto rules = rulesFor([](double t) { return 0.5 * shape(t); }, 3);
    const studies::Selection chosen = studies::selectRecords(library, periods(), rules);
    const std::string text = studies::chosenList(library, chosen);
    EXPECT_EQ(text, "/records/F0.at2,1\n/records/F1.at2,0.5  # artificial\n/records/F2.at2,0.25\n");

    TestFolder folder;
    folder.write("chosen.txt", QByteArray::fromStdString(text));
    const auto entries = files::readRecordList(folder.path("chosen.txt").toStdString());
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t n = 0; n < entries.size(); ++n) {
        EXPECT_EQ(entries[n].path, library[chosen.records[n]].path);
        EXPECT_EQ(std::stod(*entries[n].multiplier), chosen.factors[n]);
        EXPECT_EQ(entries[n].artificial, !library[chosen.records[n]].natural);
    }

    // Each path would break the list format: a comma separates path from factor, # begins a
    // remark, and a relative path or a trailing blank is refused too. Record 0 is in the chosen
    // set, so its path is one that has to be written.
    for (const char* path : {"/records/a,b.at2", "/records/#1.at2", "records/relative.at2", "/records/trailing "}) {
        SCOPED_TRACE(path);
        library[0].path = path;
        EXPECT_THROW(studies::chosenList(library, chosen), platform::AppError);
    }
}

TEST(Selection, TheFirstChoiceLeavesRoomForTheRecordsTheRulesStillNeed)
{
    // The best fit is artificial and of Kobe; taking it first would leave no
    // second record: one artificial at most, one of Kobe at most.
    const std::vector<LibraryRecord> library = {
        record("A", [](double t) { return 0.5 * shape(t); }, false, "Kobe"),
        record("B", [](double t) { return 0.3 * std::pow(t, -0.3); }, true, "Kobe"),
        record("C", [](double t) { return 0.3 * std::pow(t, -0.4); }, false, "Loma Prieta"),
        record("D", [](double t) { return 0.3 * std::pow(t, -0.2); }, false, "Loma Prieta"),
    };
    auto rules = rulesFor([](double t) { return 0.5 * shape(t); }, 2);
    rules.naturalShare = 0.5;
    rules.perEvent = 1;
    // A's possible partners all fail: B is of Kobe too, and C and D are artificial as A is. C and
    // D also exclude each other, which leaves B with C or B with D, and C's steeper fall is closer
    // to the target.
    EXPECT_EQ(studies::selectRecords(library, periods(), rules).records, indices({1, 2}));
}

} // namespace

namespace {

// Two periods with a flat target of 1 g and no scaling, so a record's own
// values are its scaled spectrum.
studies::SelectionRules twoPeriodRules(int count)
{
    studies::SelectionRules rules;
    rules.count = count;
    // The helper step() below places its knee between these same two grid points, so the indices
    // 40 and 60 must agree in both places.
    rules.periods = {periods()[40], periods()[60]};
    rules.target = {1.0, 1.0};
    rules.scaling = studies::SelectionScaling::None;
    return rules;
}

// A record worth `low` g below the knee between the two periods and `high` g above it.
LibraryRecord step(const std::string& name, double low, double high, double pga = 1.0, const std::string& event = {})
{
    // The geometric mean lies between the two periods, so the curve gives `low` at the first and
    // `high` at the second.
    const double knee = std::sqrt(periods()[40] * periods()[60]);
    LibraryRecord r = record(name, [=](double t) { return t < knee ? low : high; }, true, event);
    // Replaces the pga that record() took from the curve, which would have been `low`, so that pga
    // and spectrum can be tested apart.
    r.pga = pga;
    return r;
}

} // namespace

// The codes test the set's mean against the target: a set whose mean dips
// below the lowest ratio loses to one that stays within, though it fits better.
TEST(Selection, TheMeansTestsComeBeforeTheMisfit)
{
    // A: ln 0.86 at one period (misfit 0.0114), below 90 %; B: further off (0.0262) but within.
    const std::vector<LibraryRecord> library{step("A", 1.0, 0.86, 0.3), step("B", 1.25, 0.95, 0.2)};
    studies::SelectionRules rules = twoPeriodRules(1);
    EXPECT_EQ(studies::selectRecords(library, periods(), rules).records, indices({0}));

    rules.lowestRatio = 0.9;
    // A's 0.86 is below 0.9 while B's lowest value, 0.95, passes, so B wins in spite of its larger
    // misfit.
    studies::Selection chosen = studies::selectRecords(library, periods(), rules);
    EXPECT_EQ(chosen.records, indices({1}));
    EXPECT_TRUE(chosen.meetsMeanTests);
    rules.highestRatio = 1.1; // B is now well above it: no set meets both, and the smaller breach wins
    // A now misses its bound by 0.04 (0.86 against 0.9) and B by 0.15 (1.25 against 1.1). Failing
    // the mean's tests does not throw as an impossible set does: a set still comes back, with
    // meetsMeanTests false.
    chosen = studies::selectRecords(library, periods(), rules);
    EXPECT_EQ(chosen.records, indices({0}));
    EXPECT_FALSE(chosen.meetsMeanTests);

    // EN 1998-1's mean pga: A's 0.3 g meets 0.25 g, B's 0.2 g does not.
    rules = twoPeriodRules(1);
    rules.leastMeanPga = 0.25;
    EXPECT_EQ(studies::selectRecords(library, periods(), rules).records, indices({0}));
    rules.leastMeanPga = 0.35;
    rules.lowestRatio = 0.0;
    chosen = studies::selectRecords(library, periods(), rules);
    EXPECT_FALSE(chosen.meetsMeanTests) << "neither reaches 0.35 g";
}

// Every library record is ranked: candidates by their own fit, best first,
// then the barred in library order, each with the first rule it fails.
TEST(Selection, EveryRecordIsRankedOrToldWhyItIsBarred)
{
    // Indices count here: the three candidates are 0 to 2 and the records added after them, 3 to
    // 6, each break a different rule. With a pga of 1 and a target of 1 the factor is 1, so
    // spectra are compared as written.
    std::vector<LibraryRecord> library{step("far", 1.5, 1.5), step("near", 1.05, 0.98), step("mid", 1.2, 0.9)};
    library.push_back(step("short", 1.0, 1.0));
    library.back().effectiveDuration = 2.0;
    library.push_back(step("weak", 0.01, 0.01));
    library.push_back(step("filtered", 1.0, 1.0));
    library.push_back(step("undamped", 1.0, 1.0));
    library.back().dampings = {0.02};
    studies::SelectionRules rules = twoPeriodRules(2);
    rules.scaling = studies::SelectionScaling::PeakGroundAcceleration;
    rules.targetPga = 1.0;
    rules.scaleLimits = {0.5, 2.0};
    rules.shortestDuration = 5.0;
    rules.leftOut = {5};
    // The factor is 1.0 / 0.01 = 100, far above the limit of 2.
    library[4].pga = 0.01; // a factor of 100

    const studies::Selection chosen = studies::selectRecords(library, periods(), rules);
    EXPECT_EQ(chosen.records, indices({1, 2}));
    using studies::Barred;
    // The candidates come in the order near, mid, far, with misfits of about 0.0014, 0.022 and
    // 0.164, and the barred follow by index.
    const std::vector<std::pair<std::size_t, Barred>> expected{
        {1, Barred::No}, {2, Barred::No}, {0, Barred::No}, {3, Barred::TooShort},
        {4, Barred::OutsideLimits}, {5, Barred::LeftOut}, {6, Barred::NoSpectrum}};
    ASSERT_EQ(chosen.ranked.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const studies::RankedRecord& ranked = chosen.ranked[n];
        EXPECT_EQ(ranked.record, expected[n].first) << n;
        EXPECT_EQ(ranked.barred, expected[n].second) << n;
        // In this library the two best single fits also form the best pair. That need not hold in
        // general, as two poor fits may balance each other in the mean.
        EXPECT_EQ(ranked.chosen, n < 2) << n;
        EXPECT_EQ(std::isfinite(ranked.misfit), n < 3) << n;
    }
    EXPECT_NEAR(chosen.ranked[0].misfit, (std::pow(std::log(1.05), 2) + std::pow(std::log(0.98), 2)) / 2, 1e-15);
    EXPECT_DOUBLE_EQ(chosen.ranked[4].factor, 100.0) << "a barred record still shows the factor it would need";
}

namespace {

// A check that knows each record's base shear ratio by its path, and fails
// a record whose path it is told to.
studies::RecordSetRun fakeCheck(const std::string& list, const std::map<std::string, double>& ratios,
                                const std::string& unreadable = {})
{
    studies::RecordSetRun run;
    double smallest = 1e300, mean = 0.0;
    const std::vector<files::SuiteEntry> entries = files::recordListEntries(list, "list");
    for (const files::SuiteEntry& entry : entries) {
        response::SetRecord record;
        record.name = entry.path;
        // An unreadable record counts as ratio 0, which pulls the smallest ratio to 0 and fails
        // the set. For other paths at() throws when the test supplied no ratio, so a mistyped name
        // cannot pass unnoticed.
        const double ratio = entry.path == unreadable ? 0.0 : ratios.at(entry.path);
        if (entry.path == unreadable)
            record.error = "cannot be read";
        run.result.records.push_back(record);
        // Ratios are added in step with the records, so the same index means the same record in
        // both vectors.
        run.result.check.baseShearRatios.push_back(ratio);
        smallest = std::min(smallest, ratio);
        mean += ratio / static_cast<double>(entries.size());
    }
    run.result.check.tests = {
        {"smallest record base shear / CQC base shear", "GB 50011-2010 §5.1.2", smallest, "≥ 65 %", smallest >= 0.65},
        {"mean record base shear / CQC base shear", "GB 50011-2010 §5.1.2", mean, "≥ 80 %", mean >= 0.80}};
    // Carries the list in place of real output, so that the caller can tell which list a kept
    // check belongs to.
    run.csv = list;
    return run;
}

} // namespace

// The library cannot judge GB 50011's base shear; the check can. A set that
// fails it gives way to the next best without the records to blame, and when
// none passes the closest is kept with its figures.
TEST(Selection, ASetTheCheckFailsGivesWayToTheNextBest)
{
    studies::ChosenSet chosen;
    chosen.records = {step("a", 1.0, 1.0), step("b", 1.02, 0.99), step("c", 0.97, 1.03), step("d", 1.1, 0.9),
                      step("e", 1.15, 0.88)};
    chosen.libraryPeriods = periods();
    chosen.rules = twoPeriodRules(2);
    const auto listOf = [&](studies::Selection& selection) { return studies::chosenList(chosen.records, selection); };
    // Puts back the first choice before each run, as proveSet replaces the selection and the list.
    // The rules are reused as they are, so proveSet must not leave its exclusions in them: b,
    // dropped in the second case, is expected again in the third.
    const auto start = [&] {
        chosen.selection = studies::selectRecords(chosen.records, chosen.libraryPeriods, chosen.rules);
        chosen.list = listOf(chosen.selection);
    };
    start();
    ASSERT_EQ(chosen.selection.records, indices({0, 1}));

    struct Case {
        const char* name;
        std::map<char, double> ratios;
        bool gb;
        std::vector<std::size_t> set;
        int tried;
        const char* failing; // empty: passes
    };
    // In the third case a and b average 0.725, so a, the weaker, goes, and b with c averages 0.85.
    // In the last case a and b both fall below 65 % and go together; c with d then fails on 0.64
    // and d with e on 0.5, after which too few records are left. Three sets were tried, and the
    // one at 0.64 came closest.
    const Case cases[] = {
        {"the best set passes", {{'a', 0.9}, {'b', 0.9}, {'c', 0.9}, {'d', 0.9}, {'e', 0.9}}, true, {0, 1}, 1, ""},
        {"b below 65 %: the next best without it",
         {{'a', 0.9}, {'b', 0.5}, {'c', 0.9}, {'d', 0.9}, {'e', 0.9}}, true, {0, 2}, 2, ""},
        {"the mean below 80 %: the weakest gives way",
         {{'a', 0.7}, {'b', 0.75}, {'c', 0.95}, {'d', 0.9}, {'e', 0.9}}, true, {1, 2}, 2, ""},
        {"only EN 1998-1's tests: nobody to blame, one set",
         {{'a', 0.5}, {'b', 0.5}, {'c', 0.9}, {'d', 0.9}, {'e', 0.9}}, false, {0, 1}, 1, "smallest record base shear"},
        {"none passes: the closest, with its figures",
         {{'a', 0.5}, {'b', 0.5}, {'c', 0.64}, {'d', 0.99}, {'e', 0.5}}, true, {2, 3}, 3,
         "smallest record base shear / CQC base shear 0.64, not ≥ 65 % (GB 50011-2010 §5.1.2)"},
    };
    for (const Case& c : cases) {
        start();
        std::map<std::string, double> ratios;
        // The case tables use single letters; the check looks ratios up by the full path that
        // record() builds.
        for (const auto& [name, ratio] : c.ratios)
            ratios["/records/" + std::string(1, name) + ".at2"] = ratio;
        // GB 50011's limits on the records' base shear, or none.
        const std::optional<response::BaseShearLimits> limits =
            c.gb ? response::parseDesignSpectrum("gb50011:alpha_max=0.16,tg=0.35", 0.05).code->baseShearLimits()
                 : std::nullopt;
        studies::proveSet(chosen, limits, listOf, [&](const std::string& list) { return fakeCheck(list, ratios); });
        EXPECT_EQ(chosen.selection.records, c.set) << c.name;
        EXPECT_EQ(chosen.setsTried, c.tried) << c.name;
        // The list must be rewritten along with the selection, also when an earlier set is
        // restored as the closest one.
        EXPECT_EQ(chosen.list, listOf(chosen.selection)) << c.name;
        ASSERT_TRUE(chosen.check) << c.name;
        EXPECT_EQ(chosen.check->csv, chosen.list) << c.name << ": the check is the kept list's";
        if (*c.failing)
            EXPECT_NE(chosen.failing.find(c.failing), std::string::npos) << c.name << ": " << chosen.failing;
        else
            EXPECT_EQ(chosen.failing, "") << c.name;
    }

    // A record the check cannot read is left out like one that fails.
    start();
    std::map<std::string, double> good;
    for (const char name : std::string("abcde"))
        good["/records/" + std::string(1, name) + ".at2"] = 0.9;
    // No limits are passed, and still a gives way: the error on the record is enough to exclude
    // it, unlike the low ratios in the case without limits above, where the first set was kept.
    studies::proveSet(chosen, std::nullopt, listOf,
                      [&](const std::string& list) { return fakeCheck(list, good, "/records/a.at2"); });
    EXPECT_EQ(chosen.selection.records, indices({1, 2}));
    EXPECT_EQ(chosen.failing, "");
}
