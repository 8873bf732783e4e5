/*
 * Checks how lines of text are taken apart into pieces and how rows of cells are put together into
 * aligned lines. The splitter keeps the pieces of its latest split along with their count and last
 * index, which must agree after each call. The table collects rows of unequal length and works out
 * the column widths only when the lines are requested, so the same table can be formatted in
 * several ways.
 */
#include "toolbox/MyStrings.h"

#include <gtest/gtest.h>

TEST(TSplitString, SplitsAtBlanksAndCommas) {
    // A run of blanks and commas counts as one separator, so 1,,2 has no empty piece in the
    // middle. An empty text gives no piece at all, but a text of separators alone gives one empty
    // piece.
    const std::pair<QString, QStringList> rows[] = {
        {"", {}},
        {"  ", {""}},
        {" , ,", {""}},
        {"a, ,b", {"a", "b"}},
        {"  Lambda   6.0 ,  SD 1.2 ", {"Lambda", "6.0", "SD", "1.2"}},
        {"a\tb", {"a\tb"}}, // a tab inside the line belongs to its word
        {"\ta b\r\n", {"a", "b"}},
        {"1,,2", {"1", "2"}},
    };
    TSplitString splitter;
    EXPECT_EQ(splitter.NumberOfSubStrings, 0);
    // The last index is the count minus one, so -1 stands for no pieces.
    EXPECT_EQ(splitter.LastSubString, -1);
    for (const auto& [text, pieces] : rows) {
        splitter.Split(text); // reused: each split replaces the pieces of the last
        EXPECT_EQ(splitter.SubStrings, pieces) << text.toStdString();
        EXPECT_EQ(splitter.NumberOfSubStrings, pieces.size());
        EXPECT_EQ(splitter.LastSubString, pieces.size() - 1);
    }
}

TEST(TSplitString, SplitsIntoFixedWidthFields) {
    struct TRow {
        QString text;
        int width;
        QStringList pieces;
    };
    // Blanks are kept as part of a field, and the last field may be shorter than the width. A
    // width of zero or less gives no fields instead of an endless loop.
    const TRow rows[] = {
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"  1   2 ", 4, {"  1 ", "  2 "}},
        {"", 4, {}},
        {"abc", 10, {"abc"}},
        {"abc", 0, {}},
        {"abc", -1, {}},
    };
    TSplitString splitter;
    for (const TRow& row : rows) {
        splitter.SplitFixed(row.text, row.width);
        EXPECT_EQ(splitter.SubStrings, row.pieces) << row.text.toStdString() << " " << row.width;
        EXPECT_EQ(splitter.LastSubString, row.pieces.size() - 1);
    }
}

TEST(TTextTable, AlignsColumnsToTheLongestCell) {
    TTextTable table;
    table.AddRow({"a", "bb"});
    table.AddRow({"ccc"});
    // The columns become 3 and 2 wide. The second row has no second cell, yet gets the separator
    // and two blanks, so all lines are equally long.
    EXPECT_EQ(table.GetFormattedLines(", ", Qt::AlignRight, ColWidthModeAutomatic, 0),
              QStringList({"  a, bb", "ccc,   "}));
    EXPECT_EQ(table.GetFormattedLines(", ", Qt::AlignLeft, ColWidthModeAutomatic, 0),
              QStringList({"a  , bb", "ccc,   "}));
}

TEST(TTextTable, FixedWidthCutsAndPads) {
    TTextTable table;
    table.AddRow({"abcde", "x"});
    // A fixed width also cuts: abcde keeps its first two characters, whatever the alignment.
    EXPECT_EQ(table.GetFormattedLines("|", Qt::AlignRight, ColWidthModeFixed, 2),
              QStringList({"ab| x"}));
    // Centred: the larger half of the blanks goes in front.
    EXPECT_EQ(table.GetFormattedLines("|", Qt::AlignHCenter, ColWidthModeFixed, 4),
              QStringList({"abcd|  x "}));
    // Drops the rows so far; otherwise the old row would appear in the lines below.
    table.MinimizeTable();
    table.AddRow({"ab"});
    EXPECT_EQ(table.GetFormattedLines("|", Qt::AlignHCenter, ColWidthModeFixed, 5),
              QStringList({"  ab "}));
    // A vertical part of the alignment does not matter; an alignment of none adds no blanks.
    EXPECT_EQ(table.GetFormattedLines("|", Qt::AlignRight | Qt::AlignVCenter, ColWidthModeFixed, 4),
              QStringList({"  ab"}));
    EXPECT_EQ(table.GetFormattedLines("|", Qt::AlignJustify, ColWidthModeFixed, 4),
              QStringList({"ab"}));
}

TEST(TTextTable, BuildsRowsCellByCell) {
    TTextTable table;
    EXPECT_FALSE(table.AnyRows());
    EXPECT_TRUE(table.GetFormattedLines(", ", Qt::AlignRight, ColWidthModeAutomatic, 0).isEmpty());

    // Without a row there is nothing to add to: reported, nothing changes.
    EXPECT_EQ(table.AddColToLastRow("x"), ResultOutOfRange);
    EXPECT_EQ(table.AddColsToLastRow({"x", "y"}), ResultOutOfRange);
    EXPECT_FALSE(table.AnyRows());

    // Opens a row without cells, which the next calls fill from the left.
    table.AddEmptyRow();
    EXPECT_TRUE(table.AnyRows());
    EXPECT_EQ(table.AddColToLastRow("Run"), ResultOK);
    EXPECT_EQ(table.AddColsToLastRow({"Trans", "Error"}), ResultOK);
    table.AddRow(TString1DArray{"12345", "0.871"});
    table.AddEmptyRow();
    EXPECT_EQ(table.AddColsToLastRow(TString1DArray{"7"}), ResultOK);
    const QStringList lines =
        table.GetFormattedLines(", ", Qt::AlignRight, ColWidthModeAutomatic, 0);
    // Each column is 5 wide, set by 12345, Trans and Error. The short rows are filled up with
    // blank cells to the three columns of the first.
    EXPECT_EQ(lines,
              QStringList({"  Run, Trans, Error", "12345, 0.871,      ", "    7,      ,      "}));

    table.MinimizeTable();
    EXPECT_FALSE(table.AnyRows());
}
