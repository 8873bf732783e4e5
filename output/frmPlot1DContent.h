#pragma once

// The curve list beside a 1-D chart frame. A Y list holds one entry per curve of the chart: a
// check box that decides whether the curve is drawn, the curve's line colour or marker, and its
// short name, which makes the curve current when clicked; the chart adds and removes the entries
// itself. An X list holds the candidate x quantities of the owner, one radio button each;
// choosing one names the chart's x axis and tells the owner, which reloads the curves.
//
// Entries are numbered like the chart's curves: the first has the index FirstCurve().

#include "toolbox/Metafile.h"
#include "toolbox/MySystem.h"

#include <QFrame>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TPlot1DContentFrame;
}

class QCheckBox;
class QLabel;
class QRadioButton;
class TPlot1DChartFrame;

enum TPlot1DContentFrameOption : std::uint8_t { frmXAxis, frmYAxis };

class TPlot1DContentFrame : public QFrame {
    Q_OBJECT

public:
    explicit TPlot1DContentFrame(QWidget* parent = nullptr);
    ~TPlot1DContentFrame() override;

    void DesignFrame(TPlot1DChartFrame* AAssociatedPlotChartFrame,
                     TPlot1DContentFrameOption AOption);
    // No entries, contents hidden.
    void InitFrame();
    void FreeFrame();
    // Shows or hides the list; the group box stays.
    void SetFrameVisible(bool AVisible);

    // Appends an entry and scrolls to it. The glyphs are copied (X lists pass none); a Y entry
    // shows the one that fits the chart's plot type.
    void AddEntry(const QString& AName, const TMetafile* ALineGlyph, const TMetafile* APointGlyph,
                  bool ASetMarked);
    void RemoveAllEntries();
    // Every entry's name := the short name of the chart's curve of the same index.
    void SetEntryNamesY();
    // Every entry shows the marker for point plot types, the colour square for line and area.
    void SetEntryGlyphsForPlotType();
    // The state of the entry's check box; false for an index that is no entry.
    bool EntryIsSelectedForY(int AEntryNumber) const;
    void UpdateLanguage();

    // The index after the last entry.
    int EntryCount() const { return static_cast<int>(Entries.size()); }
    // Top of the last entry; -14 when the list is empty.
    int LastPosY() const { return LastEntryTop; }

    // X lists: the entry whose radio button was clicked last.
    int SelectedEntryX = 0;

signals:
    // X lists: the user chose an x quantity (SelectedEntryX); the chart's x name is set.
    void EntryRadioButtonClicked();

private:
    struct TEntry {
        QLabel* EntryLabel = nullptr;
        QLabel* EntryImage = nullptr;
        QRadioButton* EntryRadioButton = nullptr;
        QCheckBox* EntryCheckBox = nullptr;
        std::unique_ptr<TMetafile> EntryLineGlyph;
        std::unique_ptr<TMetafile> EntryPointGlyph;
    };

    int firstEntry() const;
    void showGlyph(const TEntry& entry);
    void radioButtonClicked(int entry);
    // The panel and the names take the width of the list.
    void fitWidths();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TPlot1DContentFrame> ui;
    TPlot1DContentFrameOption DesignOption = frmYAxis;
    TPlot1DChartFrame* AssociatedPlotChartFrame = nullptr;
    std::vector<TEntry> Entries;
    int LastEntryTop = -14;
};

// The texts of the 1-D content frame.
struct TPlot1DContentTexts {
    TLanguageText XAxis;
    TLanguageText YAxis;
};
extern const TPlot1DContentTexts Plot1DContentTexts;
