// The library's record filter: comparisons on its columns joined as a person
// writes them, and a text it cannot read refused at the place it goes wrong.
#include "studies/record_filter.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads filter texts with studies::RecordFilter and judges them against one fixed library record.
// Constructing the filter does the parsing, so a text that cannot be read throws
// platform::AppError there, before admits is reached. Accepted texts are compared with the answer
// worked out by hand from the field values set here, so changing a value here can change an
// expected answer below. Refused texts must name the character and what was expected at it.
files::LibraryRecord kobe()
{
    files::LibraryRecord record;
    record.path = "/records/RSN1106_KOBE_KJM000.AT2";
    record.format = "PEER AT2";
    record.unit = "g";
    record.samples = 4800;
    record.timeStep = 0.01;
    record.event = "Kobe, Japan";
    record.station = "KJMA";
    record.component = "0";
    record.pga = 0.8213;
    record.pgv = 0.81;
    record.pgd = 0.177;
    record.ariasIntensity = 8.4;
    record.d5_75 = 4.2;
    record.d5_95 = 9.6;
    record.effectiveDuration = 14.5;
    return record;
}

TEST(RecordFilter, ComparesTheColumnsAsWritten)
{
    const files::LibraryRecord record = kobe();
    struct Case {
        const char* filter;
        bool admits;
    };
    // Equality and the boundary comparisons hold on doubles because both sides come from the same
    // decimal: 9.6 passes >= and fails >, and 1e-2 equals the time step 0.01. The class column is
    // read from the natural flag, which kobe() leaves at its default.
    const Case cases[] = {
        {"pga > 0.1 AND d5_95 >= 9.6", true},
        {"pga>0.1 and d5_95>9.6", false},          // strictly above, no spaces, keywords in any case
        {"PGA <= 0.8213", true},
        {"pgv < 0.81 OR pgd != 0.177", false},
        {"pga > 1 OR d5_75 = 4.2 AND samples == 4800", true}, // AND binds tighter
        {"(pga > 1 OR d5_75 = 4.2) AND samples < 4800", false},
        {"NOT pga > 1", true},
        {"not (effective_duration >= 10 and arias_intensity > 5)", false},
        {"dt = 1e-2", true},
        {"class = natural", true},
        {"class != natural", false},
        {"event = \"Kobe, Japan\"", true},
        {"event = 'Kobe, Japan' AND station = KJMA", true},
        {"event = Kobe", false},                    // texts compare whole
        {"component = 0 AND format = 'PEER AT2' AND unit = g", true},
        {"path = '/records/RSN1106_KOBE_KJM000.AT2'", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(studies::RecordFilter(c.filter).admits(record), c.admits) << c.filter;

    files::LibraryRecord quoted = record;
    quoted.event = "Chi-Chi, Taiwan 'main shock'";
    // Inside single quotes a doubled quote stands for one quote. Of the three at the end, the
    // first two give the quote after "shock" and the third closes the text.
    EXPECT_TRUE(studies::RecordFilter("event = 'Chi-Chi, Taiwan ''main shock'''").admits(quoted));
    quoted.natural = false;
    EXPECT_TRUE(studies::RecordFilter("class = artificial").admits(quoted));
}

TEST(RecordFilter, ATextItCannotReadIsRefusedWhereItGoesWrong)
{
    struct Case {
        const char* filter;
        const char* says;
    };
    // Characters count from 1, and an end reached too early is reported one past the last: "pga >
    // 0.1 AND" has 13 characters, so the missing column is at 14. The words nan and 1e999 are
    // cases a plain conversion to double could take as not-a-number or infinity.
    const Case cases[] = {
        {"", "at character 1, expected a column (pga, pgv"},
        {"pga >> 0.1", "at character 6, expected a number after pga, found \">\""},
        {"magnitude > 6", "at character 1, expected a column"},
        {"pga 0.1", "at character 5, expected an operator (< <= > >= = !=)"},
        {"pga > 0.1 AND", "at character 14, expected a column"},
        {"pga > 0.1 d5_95 > 10", "at character 11, expected AND, OR or the end of the filter, found \"d5_95\""},
        {"(pga > 0.1", "expected ')', found the end of the filter"},
        {"event < 'Kobe'", "at character 7, expected = or != after the text column event"},
        {"event = 'Kobe", "the closing ' of the text"},
        {"class = recorded", "expected natural or artificial after class"},
        {"pga > nan", "expected a number after pga"},
        {"pga > 1e999", "expected a number after pga"},
    };
    for (const Case& c : cases) {
        try {
            const studies::RecordFilter filter(c.filter);
            ADD_FAILURE() << "accepted: " << c.filter;
        } catch (const platform::AppError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("The filter \"" + std::string(c.filter) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    // Nested deeper than anyone writes: refused, not a stack overflow.
    EXPECT_THROW(studies::RecordFilter(std::string(100000, '(') + "pga > 0"), platform::AppError);
    // NOT nests without a bracket, so a depth limit that counted brackets alone would let this
    // chain through.
    std::string nots;
    for (int i = 0; i < 100000; ++i)
        nots += "NOT ";
    EXPECT_THROW(studies::RecordFilter(nots + "pga > 0"), platform::AppError);
    // A chain of ANDs or ORs as long as a script can make: refused by its
    // length; one of a thousand comparisons still reads and judges.
    for (const char* joiner : {" AND ", " OR "}) {
        std::string chain = "pga > 0";
        // Starts at 1 because the chain already holds one comparison: it ends with exactly 1000,
        // the most that is accepted.
        for (int i = 1; i < 1000; ++i)
            chain += joiner + std::string("pga > 0");
        EXPECT_TRUE(studies::RecordFilter(chain).admits(kobe())) << joiner;
        std::string longer = chain;
        for (int i = 0; i < 1000000; ++i)
            longer += joiner + std::string("pga > 0");
        try {
            studies::RecordFilter filter(longer);
            ADD_FAILURE() << joiner;
        } catch (const platform::AppError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("expected a filter of at most 1000 comparisons"), std::string::npos) << message;
            EXPECT_LT(message.size(), 300u) << "the message quotes the filter's start, not its megabytes";
        }
    }
}

} // namespace
