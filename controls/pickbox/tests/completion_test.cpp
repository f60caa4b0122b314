/*
 * Table tests of complete over three port entries, plus a direct test of findEntry. Each case
 * fixes the typed text, caret and last key, and expects either no completion or the entry index
 * with the highlighted span.
 */
#include "completion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vireow::controls {
namespace {

// Two entries begin with "3", so the "3" cases show that the first match wins.
const QStringList kPorts{"378", "3BC", "278"};

struct CompletionCase {
    const char* typed;
    int caret;
    int lastKey;
    // selStart and selLength are checked only when index is 0 or more.
    int index;  // -1: no completion
    int selStart;
    int selLength;
};

// Lets gtest name a failing parameter by its input.
void PrintTo(const CompletionCase& c, std::ostream* os)
{
    *os << '"' << c.typed << "\" caret " << c.caret << " key " << c.lastKey;
}

class CompletionTable : public testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTable, PicksFirstEntryBeginningWithTypedText)
{
    const auto& c = GetParam();
    const auto r = complete(kPorts, QString::fromUtf8(c.typed), c.caret, c.lastKey);
    if (c.index < 0) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->index, c.index);
    EXPECT_EQ(r->selStart, c.selStart);
    EXPECT_EQ(r->selLength, c.selLength);
}

// Character codes such as '3' stand for ordinary typed keys, none of them a suppressing one. "3B"
// leaves selLength 1 because "3BC" is one character longer. "3780" is longer than every entry, so
// no entry begins with it.
INSTANTIATE_TEST_SUITE_P(Ports, CompletionTable,
                         testing::Values(CompletionCase{"3", 1, '3', 0, 1, 2},  // first of two candidates
                                         CompletionCase{"3B", 2, 'B', 1, 2, 1},
                                         CompletionCase{"3b", 2, 'B', 1, 2, 1},  // case is ignored
                                         CompletionCase{"2", 1, '2', 2, 1, 2},
                                         CompletionCase{"378", 3, '8', 0, 3, 0},  // whole entry: nothing left over
                                         CompletionCase{"3", 0, '3', 0, 0, 2},    // caret stays where it was
                                         CompletionCase{"4", 1, '4', -1, 0, 0},
                                         CompletionCase{"3780", 4, '0', -1, 0, 0}, CompletionCase{"", 0, 'X', -1, 0, 0},
                                         // after these keys the box leaves the text as the user made it
                                         CompletionCase{"3", 1, 8, -1, 0, 0}, CompletionCase{"3", 1, 35, -1, 0, 0},
                                         CompletionCase{"3", 1, 36, -1, 0, 0}, CompletionCase{"3", 1, 37, -1, 0, 0},
                                         CompletionCase{"3", 1, 38, -1, 0, 0}, CompletionCase{"3", 1, 39, -1, 0, 0},
                                         CompletionCase{"3", 1, 40, -1, 0, 0}, CompletionCase{"3", 1, 45, -1, 0, 0},
                                         CompletionCase{"3", 1, 46, -1, 0, 0},
                                         // neighbours of those keys do complete
                                         CompletionCase{"3", 1, 9, 0, 1, 2}, CompletionCase{"3", 1, 34, 0, 1, 2},
                                         CompletionCase{"3", 1, 41, 0, 1, 2}, CompletionCase{"3", 1, 47, 0, 1, 2}));

TEST(FindEntry, PrefixAndExactIgnoreCaseAndTakeTheFirst)
{
    const QStringList list{"ab", "Abc", "abc"};
    // "ab" is the first entry beginning with "AB". "abc" skips "ab", which does not begin with it,
    // and takes "Abc" whatever its case. "a" equals no entry exactly.
    EXPECT_EQ(findEntry(list, "AB", Match::Prefix), 0);
    EXPECT_EQ(findEntry(list, "abc", Match::Prefix), 1);
    EXPECT_EQ(findEntry(list, "abc", Match::Exact), 1);
    EXPECT_EQ(findEntry(list, "a", Match::Exact), -1);
    EXPECT_EQ(findEntry(list, "x", Match::Prefix), -1);
    // An empty list finds nothing.
    EXPECT_EQ(findEntry({}, "a", Match::Prefix), -1);
}

}  // namespace
}  // namespace vireow::controls
