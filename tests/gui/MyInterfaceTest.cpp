/*
 * Exercises the GUI toolbox against real Qt widgets and compares exact geometry, texts, selections
 * and pixels, so a QApplication has to exist before a test runs. Fixtures build a fresh window,
 * grid or directory tree for each test, while the layout, printer and page tests create what they
 * need locally. Printed pages are checked in two ways: a paint device that records texts,
 * rectangles and lines gives exact coordinates, and a page drawn into an image shows the resulting
 * pixels. Tests that depend on exposure, focus or mouse positions first show the window and wait
 * for it.
 */
#include "toolbox/MyInterface.h"

#include "TestSupport.h"
#include "toolbox/MyTime.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextItem>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Layout and graphics

TEST(LayoutTest, ControlsAreCentredOnTheirReference) {
    QWidget window;
    auto* preview = new QGroupBox(&window);
    preview->setGeometry(6, 10, 520, 300);
    auto* buttons = new QWidget(&window);
    buttons->setGeometry(0, 320, 240, 41);
    // The reference comes first and the moved control second. The middle of the preview is 6 + 520
    // / 2 = 266, so a control 240 wide starts at 266 - 120 = 146. The last argument shifts the
    // result, here to 143.
    CentreControlHorizontally(preview, buttons, 0);
    EXPECT_EQ(buttons->geometry(), QRect(146, 320, 240, 41));
    CentreControlHorizontally(preview, buttons, -3);
    EXPECT_EQ(buttons->x(), 143);
    CentreControlVertically(preview, buttons, 0);
    EXPECT_EQ(buttons->geometry(), QRect(143, 10 + 150 - 20, 240, 41)); // 41 / 2 = 20
    // The order of arguments is reversed here: the control that changes comes first and the one it
    // copies from second. The height stays at 41.
    CopyControlWidth(buttons, preview);
    EXPECT_EQ(buttons->size(), QSize(520, 41));

    // The range 2 to 20 and the value 7 are set up to be overwritten. Afterwards the value is 0,
    // negative numbers are allowed, and stepping up from 32767 wraps round to -32768 instead of
    // stopping.
    QSpinBox upDown;
    upDown.setRange(2, 20);
    upDown.setValue(7);
    InitUpDown(&upDown);
    EXPECT_EQ(upDown.value(), 0);
    upDown.stepDown();
    EXPECT_EQ(upDown.value(), -1);
    upDown.setValue(32767);
    upDown.stepUp();
    EXPECT_EQ(upDown.value(), -32768);
}

// A form lays out its first tab page before the window fills the lists on it.
TEST(LayoutTest, ComboBoxesFilledAfterTheirFirstLayoutTakeTheirSizeFromTheirItems) {
    const QStringList items = {u"2-dim - WTL-DRIM: \"12345DRIM.out\""_s, u"1"_s};
    // Serves as the yardstick: it has its items before its size is first asked for, so no earlier
    // measurement of an empty box can affect it.
    QComboBox filledFirst;
    filledFirst.addItems(items);
    QTabWidget window;
    auto* page = new QWidget();
    auto* box = new QComboBox(page);
    (new QVBoxLayout(page))->addWidget(box);
    window.addTab(page, u"Input"_s);
    box->addItems(items);
    // Called on the window and not on the box, so it has to find combo boxes nested in tab pages
    // by itself.
    RemeasureComboBoxes(&window);
    EXPECT_EQ(box->minimumSizeHint(), filledFirst.minimumSizeHint());
}

// Whatever size and place a window was given, it opens on the available area of its screen, frame
// and title bar included; one that cannot fit keeps its minimum size at the area's top left.
TEST(LayoutTest, WindowsOpenWithinTheAvailableAreaOfTheirScreen) {
    // Held until the test ends. Dropping the returned object before the loop would destroy it
    // before the first window is shown.
    const std::unique_ptr<QObject> keeper = KeepWindowsOnTheirScreens();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Exceeds the area in both directions, so moving the window alone cannot make it fit.
    const QSize larger = area.size() + QSize(200, 150);
    const struct {
        const char* Name;
        bool Dialog;
        QSize Size;
        QSize Minimum;
        // Without a value the window is not moved, and its first position is left to Qt and the
        // window system. The third case starts 100 and 50 pixels before the bottom right corner,
        // so 300 x 200 pixels reach far beyond both edges.
        std::optional<QPoint> Place;
        std::optional<QRect> Expected; // else: its frame lies within the area
    } cases[] = {
        {"larger than the area", false, larger, {100, 100}, {}, {}},
        {"a dialog larger than the area", true, larger, {100, 100}, {}, {}},
        {"placed partly beyond the area",
         false,
         {300, 200},
         {100, 100},
         area.bottomRight() - QPoint(100, 50),
         {}},
        {"minimum larger than the area",
         false,
         {300, 200},
         larger,
         area.center(),
         QRect(area.topLeft(), larger)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QWidget> window =
            c.Dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        // The minimum has to be in force before the resize. In the last case it raises the
        // requested 300 x 200 to the larger size, which is then the size expected on screen.
        window->setMinimumSize(c.Minimum);
        window->resize(c.Size);
        if (c.Place)
            window->move(*c.Place);
        window->show();
        // The frame is read only after exposure, because the window system adds title bar and
        // borders when it shows the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QRect frame = window->frameGeometry();
        const std::string shown = std::to_string(frame.x()) + ", " + std::to_string(frame.y()) +
                                  ", " + std::to_string(frame.width()) + " x " +
                                  std::to_string(frame.height());
        // The position is that of the frame but the size is that of the window without its frame,
        // so the width of the decorations does not enter into the comparison.
        if (c.Expected) {
            EXPECT_EQ(frame.topLeft(), c.Expected->topLeft()) << shown;
            EXPECT_EQ(window->size(), c.Expected->size()) << shown;
        } else {
            // contains() takes the whole frame, so a title bar above the area's top edge fails the
            // test even if the client area fits.
            EXPECT_TRUE(area.contains(frame)) << shown;
        }
    }
}

TEST(LayoutTest, AGraphicIsFittedCentredWithItsAspectRatio) {
    const struct {
        QSize Graphic;
        QRect Rect;
        QSize Fitted;
        QPoint Corner;
    } cases[] = {
        {{1000, 1000}, {0, 0, 400, 200}, {200, 200}, {100, 0}},
        {{1000, 1000}, {0, 0, 200, 400}, {200, 200}, {0, 100}},
        {{1000, 1414}, {10, 20, 300, 300}, {212, 300}, {54, 20}}, // 300 / 1.414 = 212.16
        {{0, 500}, {10, 20, 300, 300}, {0, 500}, {10, 20}},       // nothing to fit
    };
    for (const auto& row : cases) {
        // The size goes in as that of the graphic and comes back as the fitted one, hence a copy
        // of the constant row. For 1000 x 1000 in 400 x 200 the height limits it to 200 x 200, and
        // the left edge is (400 - 200) / 2 = 100.
        QSize size = row.Graphic;
        // Starts at -1, which no row expects, so a call that leaves the corner unset is noticed.
        // That matters for the row of zero width, where the size stays as it was and the corner is
        // that of the rectangle.
        int left = -1;
        int top = -1;
        FitGraphicRect(size, row.Rect, left, top);
        EXPECT_EQ(size, row.Fitted);
        EXPECT_EQ(QPoint(left, top), row.Corner);
    }

    QWidget panel;
    auto* image = new QLabel(&panel);
    // The callback draws in the graphic's own 1000 x 1000 coordinates, and the helper scales them
    // to the fitted 200 x 200. The label is moved to 10 + (400 - 200) / 2 = 110, so its geometry
    // covers the graphic and not the whole rectangle.
    ShowGraphicInImage(
        image, {1000, 1000},
        [](QPainter& painter) { painter.fillRect(QRect(0, 0, 500, 1000), Qt::red); },
        QRect(10, 20, 400, 200));
    EXPECT_EQ(image->geometry(), QRect(110, 20, 200, 200));
    const QImage shown = image->pixmap().toImage();
    // The pixmap is measured in device pixels, so the logical size has to be multiplied by the
    // label's pixel ratio.
    EXPECT_EQ(shown.size(), QSize(200, 200) * image->devicePixelRatioF());
    EXPECT_EQ(shown.pixelColor(10, 100), QColor(Qt::red)); // the left half, scaled
    // The right half was never painted and must stay transparent, so that whatever lies behind the
    // label shows through.
    EXPECT_EQ(shown.pixelColor(190, 100).alpha(), 0);
}

// ---------------------------------------------------------------------------------------------
// Captions

// A window with one control of each kind that has a caption, and one without.
class CaptionTest : public ::testing::Test {
protected:
    // The object names are the keys by which caption tables find the controls. Each control has
    // Window as a direct or indirect parent and is deleted with it, so no pointers are kept.
    CaptionTest() {
        auto* group = new QGroupBox(&Window);
        group->setObjectName(u"GroupBox"_s);
        auto* button = new QPushButton(group); // found however deep it lies
        button->setObjectName(u"BitBtn"_s);
        auto* label = new QLabel(&Window);
        label->setObjectName(u"Label"_s);
        auto* pages = new QTabWidget(&Window);
        auto* page = new QWidget();
        // The page carries the name, but its caption belongs to the tab widget. It starts empty,
        // so the text found later can only come from the table.
        page->setObjectName(u"TabSheet"_s);
        pages->addTab(page, QString());
        // The control without a caption: it can be found by its name, yet has nothing a caption
        // could be written to.
        auto* edit = new QLineEdit(&Window);
        edit->setObjectName(u"Edit"_s);
    }

    // Reads a caption back by the type of the control. A control that is neither group box, button
    // nor label is taken for a tab page, whose text is looked up through its index in the tab
    // widget. A name of another kind, such as Edit, would give an empty text.
    QString Text(const char* name) const {
        QWidget* control = Window.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* group = qobject_cast<QGroupBox*>(control))
            return group->title();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        auto* pages = Window.findChild<QTabWidget*>();
        return pages->tabText(pages->indexOf(control));
    }

    QWidget Window;
};

TEST_F(CaptionTest, EveryKindOfControlTakesItsCaptionInTheLanguage) {
    // Each row holds the English, German and Spanish text in this order. Applying German therefore
    // has to pick the second.
    const TCaption captions[] = {
        {"GroupBox", {u"Group"_s, u"Gruppe"_s, u"Grupo"_s}},
        {"BitBtn", {u"Close"_s, u"Schließen"_s, u"Cerrar"_s}},
        {"Label", {u"Size:"_s, u"Größe:"_s, u"Tamaño:"_s}},
        {"TabSheet", {u"Input"_s, u"Eingabe"_s, u"Entrada"_s}},
    };
    // Checks the table without changing a control. An empty list means that each row names a
    // control able to show a caption.
    EXPECT_EQ(CaptionTableFaults(&Window, captions), QStringList());
    ApplyCaptions(&Window, captions, German);
    EXPECT_EQ(QStringList({Text("GroupBox"), Text("BitBtn"), Text("Label"), Text("TabSheet")}),
              QStringList({u"Gruppe"_s, u"Schließen"_s, u"Größe:"_s, u"Eingabe"_s}));
}

TEST_F(CaptionTest, AControlTheWindowLacksStopsTheProgramLoudly) {
    // Two different faults follow a correct row: no control is called Missing, and Edit exists but
    // has no caption. Both are reported, in the order of the table.
    const TCaption captions[] = {
        {"Label", {u"Size:"_s, u"Größe:"_s, u"Tamaño:"_s}},
        {"Missing", {u"Gone"_s, u"Weg"_s, u"Ido"_s}},
        {"Edit", {u"No caption"_s, u"Keine"_s, u"Ninguno"_s}},
    };
    EXPECT_EQ(CaptionTableFaults(&Window, captions), QStringList({u"Missing"_s, u"Edit"_s}));
#ifndef QT_NO_DEBUG
    // The threadsafe style starts the test program anew for the dying statement instead of only
    // forking it, which matters because Qt may have threads running. The statement passes only if
    // the error output contains the name of the first faulty row.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ApplyCaptions(&Window, captions, English), "Missing");
#endif
}

// ---------------------------------------------------------------------------------------------
// Grid cells

class GridCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window.resize(400, 300);
        Grid = new QTableWidget(3, 3, &Window);
        // The offset of 20 and 30 makes the coordinates of the grid differ from those of the
        // window, so a position that was not mapped between them shows up in the editor test.
        Grid->setGeometry(20, 30, 360, 200);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Grid->setItem(row, column, new QTableWidgetItem(u"12345"_s));
        // The one text in the grid that counts as wrong. Its neighbours keep 12345 and serve as
        // the comparison.
        Grid->item(1, 1)->setText(u"?12345"_s);
        Grid->setColumnWidth(1, 90);
    }

    QWidget Window;
    // Created in SetUp and owned by Window, which deletes it as its child.
    QTableWidget* Grid = nullptr;
};

// Counts the pixels of a rectangle that satisfy a condition. QRect::bottom() and right() are the
// last row and column inside the rectangle, hence the <= in both loops. The rectangle is in device
// pixels and has to lie within the image.
int PixelsOfColor(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& is) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += is(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST_F(GridCellTest, CheckedCellsDrawWrongTextsRed) {
    // The callback receives the column before the row, the reverse of QTableWidget::item() and of
    // the model's index(). Column 0 is given its text and colours explicitly, while for the other
    // columns the helper takes the text from the grid and chooses the colour itself.
    new TGridCellDrawer(Grid, [this](QPainter& painter, int column, int row) {
        if (column == 0)
            DrawGridCellText(painter, Grid, column, row, u"Sample"_s, Qt::white, Qt::blue, 2, 2, 2,
                             0);
        else
            DrawCheckedGridCell(painter, Grid, column, row, 2, 2);
    });
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The viewport is grabbed and not the grid, because visualRect() is relative to the viewport.
    // With the headers included, each cell rectangle would be off by their size.
    const QImage image = Grid->viewport()->grab().toImage();
    const auto cellRect = [this](int column, int row) {
        return Grid->visualRect(Grid->model()->index(row, column));
    };
    // The limits leave room for the blended edges of smoothed letters. Pure red has a lightness of
    // 127 and so does not count as dark, which keeps the two conditions apart. Blue is compared
    // exactly because it is a flat fill.
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    const auto blue = [](QColor c) { return c == QColor(Qt::blue); };

    EXPECT_GT(PixelsOfColor(image, cellRect(1, 1), red), 10);
    EXPECT_EQ(PixelsOfColor(image, cellRect(2, 1), red), 0);
    EXPECT_GT(PixelsOfColor(image, cellRect(2, 1), dark), 10);
    // The inset leaves a 2-pixel border of the cell unfilled.
    const QRect first = cellRect(0, 2);
    const QRect inner = first.adjusted(2, 2, -2, -2);
    // More than half is enough, since the white letters of the sample text cover part of the blue.
    EXPECT_GT(PixelsOfColor(image, inner, blue), inner.width() * inner.height() / 2);
    EXPECT_EQ(PixelsOfColor(image, QRect(first.topLeft(), QSize(first.width(), 2)), blue), 0);
    EXPECT_EQ(PixelsOfColor(image, QRect(first.topLeft(), QSize(2, first.height())), blue), 0);
}

TEST_F(GridCellTest, AnEditorIsLaidOverTheCellWithItsText) {
    auto* editor = new QLineEdit(&Window);
    // Hidden explicitly, as a child would otherwise appear together with its window and the later
    // visibility check would prove nothing.
    editor->hide();
    Grid->item(2, 1)->setText(u"0.25"_s);
    Window.show();
    Window.activateWindow();
    // A widget has the focus only while its window is active, so exposure alone would not be
    // enough for the focus check below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

    PlaceControlOnGridCell(editor, Grid, 1, 2);
    const QRect cell = Grid->visualRect(Grid->model()->index(2, 1));
    // The editor is a child of the window and the cell rectangle belongs to the viewport, so the
    // corner has to be mapped before the two can be compared.
    const QPoint corner = Grid->viewport()->mapTo(&Window, cell.topLeft());
    // The editor takes the full column width of 90 and the full row height. The size of the cell
    // rectangle would be one pixel less each way, as visualRect() leaves out the grid line.
    EXPECT_EQ(editor->geometry(), QRect(corner, QSize(90, Grid->rowHeight(2))));
    EXPECT_EQ(editor->text(), u"0.25"_s);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), u"0.25"_s); // typing replaces the value
}

// ---------------------------------------------------------------------------------------------
// Folders

class FoldersTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base class has to run first, since the path of the temporary directory is read in
        // the next line.
        TempDirTest::SetUp();
        Root = QDir::cleanPath(TempDir.path());
        // The mixed case of the names matters: alpha, Beta, gamma is the order without regard to
        // case, whereas a plain comparison would put Beta first. The names with a leading dot must
        // not appear in the list.
        QDir root(Root);
        for (const QString& path :
             {u"alpha/deep"_s, u"Beta"_s, u"gamma"_s, u".hidden"_s, u"alpha/.also"_s})
            ASSERT_TRUE(root.mkpath(path));
        WriteFile(u"notes.txt"_s, "not a directory");
        // Two places of which the second lies beneath the first, so that paths under alpha belong
        // to both.
        Places.SetPlaces({u"/"_s, Root + u"/alpha"_s});
    }

    // Flattens the tree from top to bottom, a parent before its children, and marks items that
    // have child items with a plus. The mark reflects the tree and not the disk: alpha holds a
    // directory but has no mark while its parent is the one shown. The const_cast is needed
    // because the iterator accepts only a non-const tree, and nothing is modified through it.
    static QStringList Entries(const TDirectoryListBox& list) {
        QStringList entries;
        for (QTreeWidgetItemIterator it(const_cast<TDirectoryListBox*>(&list)); *it; ++it)
            entries << QString((*it)->childCount() > 0 ? u"+"_s : u""_s) + (*it)->text(0);
        return entries;
    }

    // For /tmp/x this gives "+/", "+tmp", "+x". The last entry is marked as well, so the result
    // fits only a directory with visible sub-directories; for others the caller removes the plus.
    QStringList AncestorsOf(const QString& directory) const {
        QStringList entries = {u"+/"_s};
        for (const QString& name : directory.split(u'/', Qt::SkipEmptyParts))
            entries << u'+' + name;
        return entries;
    }

    // Cleaned and without a trailing slash, so that it can be compared directly with the paths the
    // list reports.
    QString Root;
    TDirectoryListBox List;
    TDriveComboBox Places;
};

TEST_F(FoldersTest, TheListShowsAncestorsAndVisibleSubDirectories) {
    // The path is passed with a trailing slash, but the list has to report it without one.
    EXPECT_EQ(SelectDriveOfPath(&List, &Places, Root + u'/'), ResultOK);
    EXPECT_EQ(List.Directory(), Root);
    EXPECT_EQ(Entries(List), AncestorsOf(Root) + QStringList({u"alpha"_s, u"Beta"_s, u"gamma"_s}));
    EXPECT_EQ(List.currentItem()->data(0, Qt::UserRole).toString(), Root);
    EXPECT_EQ(Places.Place(), u"/"_s);

    EXPECT_EQ(SelectDriveOfPath(&List, &Places, Root + u"/alpha/deep"_s), ResultOK);
    // Both places contain this path, and the deeper one has to win over the root.
    EXPECT_EQ(Places.Place(), Root + u"/alpha"_s);
    QStringList deep = AncestorsOf(Root + u"/alpha/deep"_s);
    deep.last().remove(0, 1); // no sub-directories
    EXPECT_EQ(Entries(List), deep);

    // A folder that cannot be listed: the list stays, the box follows the list.
    Places.setCurrentIndex(0);
    // Covers a path that does not exist, one that is a file, and an empty one. They share one
    // result code and leave the list's directory unchanged.
    for (const QString& wrong : {Root + u"/missing"_s, Root + u"/notes.txt"_s, QString()}) {
        EXPECT_EQ(SelectDriveOfPath(&List, &Places, wrong), ResultDirectoryNotFound);
        EXPECT_EQ(List.Directory(), Root + u"/alpha/deep"_s);
        EXPECT_EQ(Places.Place(), Root + u"/alpha"_s);
    }
}

TEST_F(FoldersTest, TheUserMovesByTheListAndByThePlaces) {
    ASSERT_EQ(List.SetDirectory(Root), ResultOK);
    Places.SetDirectoryList(&List);
    // Created after the first SetDirectory(), so that only the moves made by the user are counted.
    QSignalSpy changes(&List, &TDirectoryListBox::DirectoryChanged);
    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));

    const auto itemNamed = [this](const QString& name) {
        // The search has to be recursive, because the directories are nested beneath the single
        // root item and alpha is not a top-level item.
        const QList<QTreeWidgetItem*> found =
            List.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    QTreeWidgetItem* alpha = itemNamed(u"alpha"_s);
    ASSERT_NE(alpha, nullptr);
    const QPoint centre = List.visualItemRect(alpha).center();
    // Item views receive the mouse on their viewport, and visualItemRect() uses its coordinates.
    // The key press further down goes to the list itself.
    QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(List.Directory(), Root + u"/alpha"_s);
    EXPECT_EQ(Places.Place(), Root + u"/alpha"_s);

    // Up to an ancestor by the keyboard.
    QTreeWidgetItem* top = List.topLevelItem(0);
    List.setCurrentItem(top);
    QTest::keyClick(&List, Qt::Key_Return);
    EXPECT_EQ(List.Directory(), u"/"_s);
    EXPECT_EQ(Places.Place(), u"/"_s);
    // Exactly one signal for each move. Making the top item current by code does not add a third.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toString(), Root + u"/alpha"_s);
    EXPECT_EQ(changes[1][0].toString(), u"/"_s);

    // Choosing a place shows it; a place that cannot be read leaves the list where it was.
    Places.SetPlaces({u"/"_s, Root + u"/gamma"_s, Root + u"/unplugged"_s});
    QTest::keyClick(&Places, Qt::Key_Down);
    EXPECT_EQ(List.Directory(), Root + u"/gamma"_s);
    QTest::keyClick(&Places, Qt::Key_Down);
    EXPECT_EQ(List.Directory(), Root + u"/gamma"_s);
    EXPECT_EQ(Places.Place(), Root + u"/gamma"_s);
}

TEST(PlacesTest, TheRootAndHomeComeFirst) {
    const QStringList places = SystemPlaces();
    // One entry can be enough: if the home directory is the root itself, it satisfies both checks
    // below.
    ASSERT_GE(places.size(), 1);
    EXPECT_EQ(places[0], u"/"_s);
    EXPECT_TRUE(places.contains(QDir::cleanPath(QDir::homePath())));
    // removeDuplicates() changes the list and returns how many entries it removed, so it works on
    // a copy and 0 means that each place occurs once.
    EXPECT_EQ(QStringList(places).removeDuplicates(), 0);
    for (const QString& place : places) {
        EXPECT_TRUE(QFileInfo(place).isDir()) << place.toStdString();
        EXPECT_FALSE(place.startsWith(u"/proc"_s)) << place.toStdString();
    }
    TDriveComboBox box;
    // A new box offers the system's places without a call to SetPlaces().
    EXPECT_EQ(box.Places(), places);
}

// ---------------------------------------------------------------------------------------------
// Printers

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

TEST(PrintersTest, PrintersAreSortedByNameAndKeepTheirIndex) {
    QComboBox box;
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    TInteger1DArray sortList;
    const QStringList printers = {u"PDF"_s, u"Alpha Laser"_s, u"alpha ink"_s,
                                  u"Two  Blanks,Comma"_s};
    // Sorting ignores case, which puts "alpha ink" before "Alpha Laser". The displayed names have
    // double blanks reduced to one and commas turned into blanks.
    FillPrinterComboBox(&box, sortList, 1, printers);
    EXPECT_EQ(Items(box),
              QStringList({u"alpha ink"_s, u"Alpha Laser"_s, u"PDF"_s, u"Two Blanks Comma"_s}));
    // Maps a position in the box to an index in the printer list: the first item is printer 2.
    // Printer 1 was passed as current and is found at position 1, and SelectedPrinterIndex() uses
    // the same map backwards from the box.
    EXPECT_EQ(sortList, TInteger1DArray({2, 1, 0, 3}));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(SelectedPrinterIndex(&box, sortList, 4), 1);
    EXPECT_EQ(changes.size(), 0); // filling is no choice of the user

    // Equal names are ordered by their index text.
    FillPrinterComboBox(&box, sortList, 0, QStringList(11, u"Office"_s));
    // The indexes are compared as text, so 10 comes between 1 and 2. This keeps the order definite
    // even for printers with the same name.
    EXPECT_EQ(sortList, TInteger1DArray({0, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(box.currentIndex(), 0);

    // A current printer missing from the list selects the item chosen last time.
    FillPrinterComboBox(&box, sortList, 0, printers);
    FillPrinterComboBox(&box, sortList, 9, printers);
    EXPECT_EQ(box.currentIndex(), 2);
    // ... unless the list has become shorter than that.
    FillPrinterComboBox(&box, sortList, 1, printers);
    FillPrinterComboBox(&box, sortList, 9, {u"Only"_s});
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(SelectedPrinterIndex(&box, sortList, 1), 0);
    // The printers changed after the box was filled: nothing to print on.
    EXPECT_EQ(SelectedPrinterIndex(&box, sortList, 0), std::nullopt);
}

TEST(PrintersTest, WithoutPrintersNothingIsSelected) {
    QComboBox box;
    // Starts with stale entries, which have to be removed. Otherwise the map would be longer than
    // the empty box.
    TInteger1DArray sortList = {3, 4};
    FillPrinterComboBox(&box, sortList, 1, QStringList{});
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(sortList.empty());
    EXPECT_EQ(SelectedPrinterIndex(&box, sortList, 5), std::nullopt);
}

TEST(PrintersTest, TheProgramsListEndsWithAPrinterIntoAPdfFile) {
    // So there is a printer to choose on every machine, named in the user's language.
    QComboBox box;
    TInteger1DArray sortList;
    for (const auto& [language, name] :
         {std::pair{English, u"PDF file"_s}, std::pair{German, u"PDF-Datei"_s},
          std::pair{Spanish, u"Archivo PDF"_s}}) {
        // This overload takes a language instead of a list of names. The PDF entry is passed as
        // the current printer, so its name has to be selected wherever sorting puts it.
        FillPrinterComboBox(&box, sortList, PdfFilePrinterIndex(), language);
        const QStringList names = PrinterNames(language);
        // The index of the PDF entry equals the number of printers before it, so it is valid even
        // on a machine that has none.
        ASSERT_EQ(names.size(), PdfFilePrinterIndex() + 1);
        EXPECT_EQ(names.last(), name);
        EXPECT_EQ(box.count(), names.size());
        EXPECT_EQ(box.currentText(), name);
        EXPECT_EQ(SelectedPrinterIndex(&box, sortList, static_cast<int>(names.size())),
                  PdfFilePrinterIndex());
    }
}

// ---------------------------------------------------------------------------------------------
// Print pages

// A page that records what is drawn on it.
class TRecordingEngine final : public QPaintEngine {
public:
    struct TText {
        QString Text;
        // The left end of the baseline, not the top of the text, so expected heights have to
        // include the ascent of the font.
        QPointF Baseline;
        QFont Font;
    };
    struct TShape {
        QRectF Rect; // a line is an empty rectangle from its first to its second point
        QPen Pen;
        QBrush Brush;
    };

    // Claiming all features makes QPainter pass its calls on as they are instead of breaking them
    // down into simpler ones.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Drawing calls carry no pen or brush, so the current ones are kept here for the shapes that
    // follow. Only the properties flagged as changed may be read from the state. The
    // transformation is not recorded, so shapes are stored in the coordinates given to the
    // painter.
    void updateState(const QPaintEngineState& state) override {
        if (state.state().testFlag(DirtyPen))
            Pen = state.pen();
        if (state.state().testFlag(DirtyBrush))
            Brush = state.brush();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
        Texts.push_back({item.text(), baseline, item.font()});
    }
    // Also receives rectangles with integer coordinates, since the base class converts them to
    // QRectF and calls this overload. The same holds for the lines below.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            Rects.push_back({rects[i], Pen, Brush});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            Lines.push_back({QRectF(lines[i].p1(), lines[i].p2()), Pen, Brush});
    }
    Type type() const override { return User; }

    QPen Pen;
    QBrush Brush;
    std::vector<TText> Texts;
    std::vector<TShape> Rects;
    std::vector<TShape> Lines;
};

class TRecordingPage final : public QPaintDevice {
public:
    explicit TRecordingPage(QSize size) : Size(size) {}
    QPaintEngine* paintEngine() const override { return &Engine; }

    // Mutable because paintEngine() is const in QPaintDevice but has to return a pointer through
    // which the engine can be changed.
    mutable TRecordingEngine Engine;

protected:
    // Answers Qt's questions about the size and resolution of the page. Fonts depend on these
    // values, so a fixed 300 dpi makes text heights independent of the screen.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return Size.width();
        case PdmHeight:
            return Size.height();
        case PdmWidthMM:
            // An inch is 25.4 mm, so the width is pixels * 25.4 / 300, written with integers. 1000
            // pixels give 254000 / 3000 = 84 mm, rounded down.
            return Size.width() * 254 / 3000; // 300 dpi
        case PdmHeightMM:
            return Size.height() * 254 / 3000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            // A depth of 32 bits has more colours than an int can hold, so the largest int stands
            // for them.
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatioScaled:
            // The same pixel ratio of 1 as below, in the fixed-point form in which Qt asks for it.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1; // the device pixel ratio
        }
    }

private:
    QSize Size;
};

struct TPage {
    QRect Content;
    QStringList DateTimes; // every second from before to after drawing: the footer holds one
    // Owns the engine with the recorded texts and shapes, so references to them are valid only
    // while this object lives.
    std::unique_ptr<TRecordingPage> Page;
};

// Draws one page on a recording device and returns it together with the content rectangle and the
// possible footer times. The device is on the heap, so its address stays the same when the result
// is handed on. The painter is ended before that, as a device must not be left with an active
// painter.
TPage RecordPage(QSize printable, bool landscape, TLanguage language) {
    TPage result;
    result.Page = std::make_unique<TRecordingPage>(PrintPageSize(printable, landscape));
    const QDateTime before = QDateTime::currentDateTime();
    QPainter painter(result.Page.get());
    DrawPrintPage(painter, printable, result.Content, landscape, u"Page 1"_s, u"D0012345.001"_s,
                  language);
    painter.end();
    // The loop starts at the full second of the first moment. From 12:00:00.900 to 12:00:01.100,
    // steps from .900 would miss the second 12:00:01, while steps from .000 include it.
    const QDateTime after = QDateTime::currentDateTime();
    // A loaded machine may take seconds to draw the page.
    for (QDateTime moment = before.addMSecs(-before.time().msec()); moment <= after;
         moment = moment.addSecs(1))
        result.DateTimes << DateText(moment.date()) + u' ' + TimeText(moment.time());
    return result;
}

TEST(PrintPageTest, FrameAndContentAreFractionsOfThePage) {
    const struct {
        QSize Printable;
        bool Landscape;
        QSize Page;
        // The right and bottom limits of the printed area. The margins are 75 and 78 in both
        // orientations: 1000 - 75 = 925 and 1414 - 78 = 1336 upright, 1414 - 75 = 1339 and 1000 -
        // 78 = 922 across.
        int X2;
        int Y2;
    } cases[] = {
        {{1000, 1414}, false, {1000, 1414}, 925, 1336},
        {{1414, 1000}, false, {1000, 1414}, 925, 1336}, // the long side goes vertical
        {{1000, 1414}, true, {1414, 1000}, 1339, 922},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Landscape ? "landscape" : "portrait");
        EXPECT_EQ(PrintPageSize(row.Printable, row.Landscape), row.Page);
        const TPage page = RecordPage(row.Printable, row.Landscape, English);
        const TRecordingEngine& engine = page.Page->Engine;

        // White page, then the grey title box from (75, 78), 48 high, pen 1.
        ASSERT_GE(engine.Rects.size(), 2u);
        EXPECT_EQ(engine.Rects[0].Rect, QRectF(QPointF(0, 0), QSizeF(row.Page)));
        EXPECT_EQ(engine.Rects[0].Brush.color(), QColor(Qt::white));
        const auto& box = engine.Rects[1];
        // A pen of width 1 covers one pixel more than the size of the rectangle, hence the two
        // subtractions. With X2 = 925 the edges lie at 75 and 924, and the box is 48 rows high,
        // from 78 to 125.
        EXPECT_EQ(box.Rect, QRectF(75, 78, row.X2 - 75 - 1, 48 - 1));
        EXPECT_EQ(box.Brush.color(), QColor(192, 192, 192));
        EXPECT_EQ(box.Pen.width(), 1);

        // The footer line, pen 2, lies a footer text height and a pen width above the bottom
        // margin; the content ends as far above it.
        ASSERT_EQ(engine.Lines.size(), 1u);
        const QRectF line = engine.Lines[0].Rect;
        EXPECT_EQ(engine.Lines[0].Pen.width(), 2);
        EXPECT_EQ(line.left(), 75);
        EXPECT_EQ(line.right(), row.X2);
        EXPECT_EQ(line.height(), 0);
        // The position depends on the height of the footer font, so it is read from the page and
        // used below for the end of the content.
        const int yl = static_cast<int>(line.top());

        // The order is that of drawing: title, footer with the time, information. The footer test
        // below relies on it as well.
        ASSERT_EQ(engine.Texts.size(), 3u);
        const auto& title = engine.Texts[0];
        const auto& footer = engine.Texts[1];
        const auto& information = engine.Texts[2];
        // Measured with the page as device. Metrics for the screen would use its resolution and
        // give other sizes.
        const QFontMetrics titleMetrics(title.Font, page.Page.get());
        const QFontMetrics footerMetrics(footer.Font, page.Page.get());
        EXPECT_EQ(title.Font.family(), u"Arial"_s);
        // A tolerance of one pixel, because fonts do not come in every height. The positions below
        // use the measured height and can be exact.
        EXPECT_NEAR(titleMetrics.height(), 39, 1);
        EXPECT_NEAR(footerMetrics.height(), 19, 1);
        // With a footer 19 high on the upright page this is 1336 - 19 - 2 = 1315.
        EXPECT_EQ(yl, row.Y2 - footerMetrics.height() - 2);

        EXPECT_EQ(title.Text, u"Page 1"_s);
        EXPECT_EQ(title.Baseline.x(),
                  (75 + row.X2 - titleMetrics.horizontalAdvance(u"Page 1"_s)) / 2);
        // The text is centred between 78 and 126, the top and the end of the title box. The ascent
        // leads from its upper edge to the recorded baseline.
        EXPECT_EQ(title.Baseline.y(),
                  (78 + 126 - titleMetrics.height()) / 2 + titleMetrics.ascent());
        EXPECT_EQ(footer.Baseline,
                  QPointF(75, row.Y2 - footerMetrics.height() + footerMetrics.ascent()));
        EXPECT_EQ(information.Text, u"D0012345.001"_s);
        // The information is aligned to the right: its start plus its width has to meet the right
        // margin.
        EXPECT_EQ(information.Baseline.x() + footerMetrics.horizontalAdvance(information.Text),
                  row.X2);
        EXPECT_EQ(information.Baseline.y(), footer.Baseline.y());

        EXPECT_EQ(page.Content.left(), 75);
        EXPECT_EQ(page.Content.top(), 151);
        EXPECT_EQ(page.Content.right(), row.X2);
        // As far above the line as the bottom margin is below it: yl - (Y2 - yl). For yl = 1315
        // and Y2 = 1336 the content ends at 1294.
        EXPECT_EQ(page.Content.bottom(), 2 * yl - row.Y2);
    }
}

TEST(PrintPageTest, TheFooterTellsWhenThePageWasPrinted) {
    const struct {
        TLanguage Language;
        QString Word;
    } cases[] = {{English, u"Printed: "_s}, {German, u"Gedruckt: "_s}, {Spanish, u"Imprimido: "_s}};
    for (const auto& row : cases) {
        const TPage page = RecordPage({1000, 1414}, false, row.Language);
        // at() throws if fewer than two texts were recorded, so a missing footer fails the test
        // instead of reading beyond the vector.
        const QString footer = page.Page->Engine.Texts.at(1).Text;
        // The moment of drawing cannot be known exactly. What follows the word therefore has to
        // match one of the seconds that passed while the page was drawn.
        EXPECT_TRUE(footer.startsWith(row.Word) &&
                    page.DateTimes.contains(footer.mid(row.Word.size())))
            << footer.toStdString();
    }
}

TEST(PrintPageTest, APageDrawnIntoAnImage) {
    QImage image(1000, 1414, QImage::Format_ARGB32);
    // Transparent at first, so white pixels prove that the page paints its own background.
    image.fill(Qt::transparent);
    QRect content;
    QPainter painter(&image);
    DrawPrintPage(painter, image.size(), content, false, u"Radial average - D0012345.001"_s,
                  u"Tolvane"_s, English);
    painter.end();

    const auto pixel = [&image](int x, int y) { return image.pixelColor(x, y); };
    EXPECT_EQ(pixel(0, 0), QColor(Qt::white));
    EXPECT_EQ(pixel(999, 1413), QColor(Qt::white));   // the whole page, last row and column too
    EXPECT_EQ(pixel(80, 100), QColor(192, 192, 192)); // inside the title box
    EXPECT_EQ(pixel(75, 100), QColor(Qt::black));     // its left edge
    EXPECT_EQ(pixel(924, 100), QColor(Qt::black));    // its right edge
    // The row directly above the title box, which starts at 78.
    EXPECT_EQ(pixel(500, 77), QColor(Qt::white));
    // Solves bottom = 2 * yl - 1336 for the line. A bottom of 1294 gives (1294 + 1336) / 2 = 1315.
    const int yl = (content.bottom() + 1336) / 2;
    EXPECT_EQ(pixel(500, yl), QColor(Qt::black)); // the footer line
    // Left of the margin at 75, where the footer line must not reach.
    EXPECT_EQ(pixel(70, yl), QColor(Qt::white));
    for (const QPoint& inside : {content.topLeft(), content.center(), content.bottomRight()})
        EXPECT_EQ(pixel(inside.x(), inside.y()), QColor(Qt::white));

    // Dark text in the title box and left and right in the footer.
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    // The rectangle stays clear of the black frame of the box, whose pixels would otherwise count
    // as text. The two footer rectangles start 3 rows below the line for the same reason.
    EXPECT_GT(PixelsOfColor(image, QRect(300, 82, 400, 40), dark), 100);
    EXPECT_GT(PixelsOfColor(image, QRect(75, yl + 3, 150, 1336 - yl - 3), dark), 50);
    EXPECT_GT(PixelsOfColor(image, QRect(850, yl + 3, 75, 1336 - yl - 3), dark), 30);
}

} // namespace
