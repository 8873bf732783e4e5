/*
 * Checks the helpers that pick entries and records out of data file lists. Two of them turn text
 * into a position, by longest common start or by whole text, and two others turn line numbers or
 * entry texts into the matching records. The last one reduces records to their largest extension.
 * Inputs are literals or records made in memory.
 */
#include "datafiles/FileNameLists.h"

#include "TestSupport.h"
#include "datafiles/BlockFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FileNameLists, GotoFindsTheFirstEntryWithTheLongestCommonStart) {
    const QStringList entries = {u"12 / 1"_s, u"123 / 1"_s, u"123 / 2"_s, u"1234 / 1"_s,
                                 u"5 / 1"_s};
    const struct {
        QString Typed;
        qsizetype Expected;
    } cases[] = {
        {u"123"_s, 1},     // "12 / 1" agrees in two characters only
        {u"1234"_s, 3},    //
        {u"12"_s, 0},      // all agree in two: the first wins
        {u"123 / 2"_s, 2}, //
        {u"1239"_s, 1},    // the longest agreement is "123"
        {u"5"_s, 4},       //
        {u"9"_s, 0},       // nothing agrees: the first entry
        {u""_s, 0},        //
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(GotoEntryIndex(entries, typed), expected) << typed.toStdString();
    // Without entries the answer is still 0, so 0 does not prove that an entry exists.
    EXPECT_EQ(GotoEntryIndex({}, u"123"), 0);
}

TEST(FileNameLists, EntriesAreFoundByTextWhateverTheLetterCase) {
    const QStringList entries = {u"12 / 1"_s, u"File.Z01"_s, u"12 / 10"_s};
    EXPECT_EQ(IndexOfEntryText(entries, u"12 / 10"), 2);
    EXPECT_EQ(IndexOfEntryText(entries, u"file.z01"), 1);
    // A mere start is no match here: "12 / " begins two entries and still gives -1.
    EXPECT_EQ(IndexOfEntryText(entries, u"12 / "), -1);
    EXPECT_EQ(IndexOfEntryText({}, u"12 / 1"), -1);
}

TEST(FileNameLists, RecordsOfLinesSkipLinesWithoutRecord) {
    const TDataFileNames names = {Name(5, 2), Name(7, 1), Name(9, 3)};
    EXPECT_EQ(EntriesOfLines(names, {0, 2}), (TDataFileNames{Name(5, 2), Name(9, 3)}));
    // Lines of foreign files follow the records and have none.
    EXPECT_EQ(EntriesOfLines(names, {1, 3, -1, 99}), TDataFileNames{Name(7, 1)});
    EXPECT_TRUE(EntriesOfLines(names, {}).empty());
}

TEST(FileNameLists, RecordsShownInAnotherListAreKept) {
    const TDataFileNames names = {Name(5, 2), Name(7, 1), Name(10, 1)};
    // The result follows the order of names, 5 before 10, although the shown list has 10 first; "1
    // / 1" has no record and adds nothing.
    EXPECT_EQ(EntriesShownIn(names, {u"10 / 1"_s, u"5 / 2"_s, u"1 / 1"_s}),
              (TDataFileNames{Name(5, 2), Name(10, 1)}));
    EXPECT_TRUE(EntriesShownIn(names, {}).empty());
}

TEST(FileNameLists, LargestExtension) {
    EXPECT_EQ(MaxExtensionOf({Name(5, 2), Name(6, 17), Name(7, 3)}), 17);
    EXPECT_EQ(MaxExtensionOf({}), 0);
}
