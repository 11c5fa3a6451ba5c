/*
 * Turns a filter text into a tree of nodes and tests library records against it. The constructor
 * runs a Parser over the text once; one cursor moves forward through it, and each grammar level
 * returns the subtree it has read. RecordFilter owns the root, and admits() recurses from there
 * without looking at the text again. Parser and evaluator share isText, which settles whether a
 * comparison holds a number or a text. A text that does not parse throws from the constructor, so
 * a filter that exists has a complete tree.
 */
#include "studies/record_filter.h"

#include "platform/errors.h"
#include "platform/number_text.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace studies {

namespace {

enum class Column {
    Pga, Pgv, Pgd, AriasIntensity, D5_75, D5_95, EffectiveDuration, TimeStep, Samples, // numbers
    Class, Event, Station, Component, Format, Unit, Path,                               // texts
};

struct ColumnName {
    const char* name;
    Column column;
};
// Names are matched against the folded word, so they must be lower case here. The order is also
// the one in which an error message lists the columns.
constexpr std::array kColumns{
    ColumnName{"pga", Column::Pga},
    ColumnName{"pgv", Column::Pgv},
    ColumnName{"pgd", Column::Pgd},
    ColumnName{"arias_intensity", Column::AriasIntensity},
    ColumnName{"d5_75", Column::D5_75},
    ColumnName{"d5_95", Column::D5_95},
    ColumnName{"effective_duration", Column::EffectiveDuration},
    ColumnName{"dt", Column::TimeStep},
    ColumnName{"samples", Column::Samples},
    ColumnName{"class", Column::Class},
    ColumnName{"event", Column::Event},
    ColumnName{"station", Column::Station},
    ColumnName{"component", Column::Component},
    ColumnName{"format", Column::Format},
    ColumnName{"unit", Column::Unit},
    ColumnName{"path", Column::Path},
};

bool isText(Column column)
{
    // Rests on the order of Column: a numeric column added after Class would be treated as text.
    return column >= Column::Class;
}

enum class Compare { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };

// Deeper nesting than any filter a person writes is refused, so a long run of
// '(' or NOT cannot exhaust the stack.
constexpr int kDeepest = 64;
// AND and OR chains build a tree as deep as they are long, which evaluating
// and freeing walk recursively: a filter is bounded in comparisons too.
constexpr int kMostComparisons = 1000;

std::string lower(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

// And and Or own two children, Not one, Compare none. The column, operator and value count only
// for Compare, and only one of number and text is set, by the column's type.
struct RecordFilter::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::unique_ptr<Node> left, right; // Not: left only
    Column column = Column::Pga;
    Compare compare = Compare::Equal;
    double number = 0.0;
    std::string text;

    // Recurses as deep as the tree, which the parser's two limits bound. And and Or stop at the
    // left side when it decides.
    bool admits(const files::LibraryRecord& record) const
    {
        switch (kind) {
        case Kind::And:
            return left->admits(record) && right->admits(record);
        case Kind::Or:
            return left->admits(record) || right->admits(record);
        case Kind::Not:
            return !left->admits(record);
        case Kind::Compare:
            break;
        }
        if (isText(column)) {
            const std::string& value = textOf(record);
            // Covers both operators: for station != ABC and a record at ABC, true == false refuses
            // it. This holds because the parser lets only = and != reach a text column.
            return (value == text) == (compare == Compare::Equal);
        }
        // A NaN measure fails each comparison but !=, so NOT pga > 0.1 admits a record that pga <=
        // 0.1 refuses.
        const double value = numberOf(record);
        switch (compare) {
        case Compare::Less:
            return value < number;
        case Compare::LessOrEqual:
            return value <= number;
        case Compare::Greater:
            return value > number;
        case Compare::GreaterOrEqual:
            return value >= number;
        case Compare::Equal:
            // Exact equality of doubles, with no tolerance: a measure that differs in its last bit
            // does not match.
            return value == number;
        case Compare::NotEqual:
            return value != number;
        }
        return false;
    }

private:
    double numberOf(const files::LibraryRecord& record) const
    {
        switch (column) {
        case Column::Pga:
            return record.pga;
        case Column::Pgv:
            return record.pgv;
        case Column::Pgd:
            return record.pgd;
        case Column::AriasIntensity:
            return record.ariasIntensity;
        case Column::D5_75:
            return record.d5_75;
        case Column::D5_95:
            return record.d5_95;
        case Column::EffectiveDuration:
            return record.effectiveDuration;
        case Column::TimeStep:
            return record.timeStep;
        // Samples lands here, and so would a numeric column added without a case of its own,
        // silently compared by its sample count.
        default:
            return static_cast<double>(record.samples);
        }
    }
    const std::string& textOf(const files::LibraryRecord& record) const
    {
        // Static because a reference is returned: a local string would be gone before admits()
        // compares it.
        static const std::string natural = "natural", artificial = "artificial";
        switch (column) {
        case Column::Class:
            return record.natural ? natural : artificial;
        case Column::Event:
            return record.event;
        case Column::Station:
            return record.station;
        case Column::Component:
            return record.component;
        case Column::Format:
            return record.format;
        case Column::Unit:
            return record.unit;
        default:
            return record.path;
        }
    }
};

namespace {

using Node = RecordFilter::Node;

// Recursive descent over the text: or := and (OR and)*; and := not (AND
// not)*; not := NOT not | '(' or ')' | column operator value.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    std::unique_ptr<Node> parse()
    {
        std::unique_ptr<Node> root = parseOr(0);
        skipSpace();
        // Each level stops at what it cannot use, so leftovers show up only here: "pga > 1 pgv >
        // 2" fails at character 9, as does a ')' that was never opened.
        if (at_ < text_.size())
            fail("AND, OR or the end of the filter");
        return root;
    }

private:
    // `at` is an offset from zero, shown counting from one. The text found there is quoted up to
    // the next space, 20 bytes at most.
    [[noreturn]] void fail(const std::string& expected, std::size_t at) const
    {
        std::string found = "the end of the filter";
        if (at < text_.size()) {
            std::size_t end = at;
            while (end < text_.size() && end - at < 20 && !std::isspace(static_cast<unsigned char>(text_[end])))
                ++end;
            // The nesting check can fail with the cursor still on a space, where the run is empty;
            // one character is quoted then.
            found = "\"" + text_.substr(at, std::max<std::size_t>(end - at, 1)) + "\"";
        }
        // A filter a script made can be megabytes long: the message quotes its start.
        std::string quoted = text_;
        if (quoted.size() > 200) {
            // Bytes of the form 10xxxxxx continue a character. With a three-byte one at 79 to 81,
            // cut steps from 80 back to 79 and the character is left out whole.
            std::size_t cut = 80;
            while (cut > 0 && (static_cast<unsigned char>(quoted[cut]) & 0xC0) == 0x80)
                --cut; // not inside a UTF-8 character
            quoted = quoted.substr(0, cut) + "…";
        }
        throw platform::AppError("The filter \"" + quoted + "\": at character " + std::to_string(at + 1) +
                                 ", expected " + expected + ", found " + found + ".");
    }
    [[noreturn]] void fail(const std::string& expected) const { fail(expected, at_); }

    void skipSpace()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    static bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // The word at the cursor (letters, digits, '_'), not taken.
    std::string_view peekWord()
    {
        // The spaces stay consumed even if the caller leaves the word, so an error raised next
        // points at the word and not at the gap before it.
        skipSpace();
        std::size_t end = at_;
        while (end < text_.size() && wordChar(text_[end]))
            ++end;
        return std::string_view(text_).substr(at_, end - at_);
    }

    bool takeKeyword(const char* keyword)
    {
        const std::string_view word = peekWord();
        // The whole word is compared, so "order" is not taken as OR followed by "der". The keyword
        // passed in must be lower case.
        if (word.empty() || lower(word) != keyword)
            return false;
        at_ += word.size();
        return true;
    }

    static std::unique_ptr<Node> joined(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Operands come from parseAnd, which makes AND bind tighter: a OR b AND c becomes Or(a, And(b,
    // c)).
    std::unique_ptr<Node> parseOr(int depth)
    {
        std::unique_ptr<Node> node = parseAnd(depth);
        while (takeKeyword("or"))
            node = joined(Node::Kind::Or, std::move(node), parseAnd(depth));
        return node;
    }

    std::unique_ptr<Node> parseAnd(int depth)
    {
        std::unique_ptr<Node> node = parseNot(depth);
        // Chains lean left: a AND b AND c becomes And(And(a, b), c). The depth is passed on
        // unchanged, since a chain deepens the tree but not the parser's own calls;
        // kMostComparisons bounds it instead.
        while (takeKeyword("and"))
            node = joined(Node::Kind::And, std::move(node), parseNot(depth));
        return node;
    }

    std::unique_ptr<Node> parseNot(int depth)
    {
        // NOT and '(' each add a level, so NOT (NOT (a)) reaches depth 4. Checked before
        // descending, as both recurse through here.
        if (depth > kDeepest)
            fail("a filter nested less than " + std::to_string(kDeepest) + " deep");
        if (takeKeyword("not")) {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            // Calls itself and not parseAnd, so NOT a AND b means (NOT a) AND b.
            node->left = parseNot(depth + 1);
            return node;
        }
        skipSpace();
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            // Starts again from the loosest level. Parentheses leave no node of their own; they
            // only shape the tree.
            std::unique_ptr<Node> node = parseOr(depth + 1);
            skipSpace();
            if (at_ >= text_.size() || text_[at_] != ')')
                fail("')'");
            ++at_;
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        // Counted over the whole text, across parentheses, and never reset.
        if (++comparisons_ > kMostComparisons)
            fail("a filter of at most " + std::to_string(kMostComparisons) + " comparisons");
        std::string names;
        for (const ColumnName& column : kColumns)
            names += std::string(names.empty() ? "" : ", ") + column.name;
        const std::string_view word = peekWord();
        std::optional<Column> column;
        // An empty word, at the end of the text or before a symbol, matches no name and ends in
        // the error below.
        for (const ColumnName& candidate : kColumns)
            if (lower(word) == candidate.name)
                column = candidate.column;
        if (!column)
            fail("a column (" + names + ")");
        at_ += word.size();

        auto node = std::make_unique<Node>();
        node->column = *column;
        skipSpace();
        // Kept because the cursor has passed the operator when its fit to the column is checked:
        // "station < X" is reported at character 9, the '<'.
        const std::size_t operatorAt = at_;
        const std::string_view rest = std::string_view(text_).substr(at_);
        const auto starts = [&](std::string_view symbol) { return rest.substr(0, symbol.size()) == symbol; };
        // Two-character operators are tried first; otherwise "<=" would be read as "<" and leave
        // "=" in front of the value.
        if (starts("<=")) {
            node->compare = Compare::LessOrEqual;
            at_ += 2;
        } else if (starts(">=")) {
            node->compare = Compare::GreaterOrEqual;
            at_ += 2;
        } else if (starts("!=") || starts("<>")) {
            node->compare = Compare::NotEqual;
            at_ += 2;
        } else if (starts("==")) {
            node->compare = Compare::Equal;
            at_ += 2;
        } else if (starts("<")) {
            node->compare = Compare::Less;
            ++at_;
        } else if (starts(">")) {
            node->compare = Compare::Greater;
            ++at_;
        } else if (starts("=")) {
            node->compare = Compare::Equal;
            ++at_;
        } else {
            fail("an operator (< <= > >= = !=)");
        }
        const std::string columnName(word);
        if (isText(*column)) {
            if (node->compare != Compare::Equal && node->compare != Compare::NotEqual)
                fail("= or != after the text column " + lower(columnName), operatorAt);
            node->text = parseText();
            // Values are not folded as column names are, so Natural is refused. textOf yields only
            // these two words, and any other could never equal a record's class.
            if (*column == Column::Class && node->text != "natural" && node->text != "artificial")
                fail("natural or artificial after class", valueAt_);
        } else {
            node->number = parseNumber(lower(columnName));
        }
        return node;
    }

    double parseNumber(const std::string& column)
    {
        skipSpace();
        valueAt_ = at_;
        std::size_t end = at_;
        // Takes the longest run that could be a number, so "0.1g" is judged whole. A sign belongs
        // to it only at the start or after e or E: "1e-3" is one value, while "1-2" stops at 1 and
        // the rest fails in parse().
        while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '.' ||
                                      text_[end] == '_' ||
                                      ((text_[end] == '+' || text_[end] == '-') &&
                                       (end == at_ || text_[end - 1] == 'e' || text_[end - 1] == 'E'))))
            ++end;
        double value = 0.0;
        bool read = end > at_;
        if (read) {
            try {
                value = platform::textToFloat(std::string_view(text_).substr(at_, end - at_));
            } catch (const platform::AppError&) {
                read = false;
            }
        }
        // The cursor has not moved yet, so the error points at the start of the value. Infinity
        // and NaN are refused along with unreadable text.
        if (!read || !std::isfinite(value))
            fail("a number after " + column);
        at_ = end;
        return value;
    }

    // A quoted text ('...' or "...", a doubled quote standing for itself) or a bare word.
    std::string parseText()
    {
        skipSpace();
        valueAt_ = at_;
        if (at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\'')) {
            const char quote = text_[at_];
            std::string value;
            // 'it''s' gives it's: the first quote of the pair sees another behind it, adds one and
            // skips it. A lone quote closes the text, so '' is an empty value.
            for (std::size_t k = at_ + 1; k < text_.size(); ++k) {
                if (text_[k] != quote) {
                    value += text_[k];
                } else if (k + 1 < text_.size() && text_[k + 1] == quote) {
                    value += quote;
                    ++k;
                } else {
                    at_ = k + 1;
                    return value;
                }
            }
            // The cursor still stands on the opening quote, which is where the error points.
            fail(std::string("the closing ") + quote + " of the text", at_);
        }
        std::size_t end = at_;
        // Stopping at parentheses lets (class = natural) close without a space. Other characters
        // belong to the word, as in a/b.txt, and keywords are not special here: event = and
        // compares with "and".
        while (end < text_.size() && !std::isspace(static_cast<unsigned char>(text_[end])) && text_[end] != '(' &&
               text_[end] != ')')
            ++end;
        if (end == at_)
            fail("a text (a word, or quoted)");
        std::string value = text_.substr(at_, end - at_);
        at_ = end;
        return value;
    }

    // A reference, and peekWord's views point into it too: the string must outlive the parser and
    // stay unchanged.
    const std::string& text_;
    std::size_t at_ = 0;
    int comparisons_ = 0;
    // Start of the last value read, for errors found after the cursor has passed it.
    std::size_t valueAt_ = 0;
};

} // namespace

RecordFilter::RecordFilter(const std::string& text) : text_(text)
{
    // Nodes hold copies of their texts, so nothing in the tree refers to text_ once the parser is
    // gone, and a filter can be moved freely.
    root_ = Parser(text_).parse();
}

// Defaulted here because unique_ptr can delete a Node only where the type is complete; in the
// header it is just declared.
RecordFilter::~RecordFilter() = default;
RecordFilter::RecordFilter(RecordFilter&&) noexcept = default;
RecordFilter& RecordFilter::operator=(RecordFilter&&) noexcept = default;

bool RecordFilter::admits(const files::LibraryRecord& record) const
{
    // A moved-from filter has a null root_ and must not be asked.
    return root_->admits(record);
}

} // namespace studies
