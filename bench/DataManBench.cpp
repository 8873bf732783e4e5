// "Show all data files" in the data manager with many names marked, against the same with one
// name marked.
//
// The button reads the work directory again and puts the marks back on the files still there, so
// a user who marked a quarter of a large directory should wait hardly longer than one who marked
// a single file. Both cases run over the same 20,000 files in the same run, window shown
// offscreen and painted after each click; the marks are every fourth file, the most ranges a
// quarter of the list can make.

#include "BenchMain.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"
#include "shell/DataMan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelection>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int FileCount = 20000;
constexpr int ExtensionsPerRun = 5;

// A work directory of data files (runs of five extensions each) and an empty read directory.
const QTemporaryDir& Directories() {
    static const QTemporaryDir directory = [] {
        QTemporaryDir made;
        Require(made.isValid(), "temporary directory");
        const QDir root(made.path());
        Require(root.mkdir(u"work"_s) && root.mkdir(u"read"_s), "directories");
        for (int file = 0; file < FileCount; ++file) {
            TDataFileName name;
            Require(MakeDataFileName(file / ExtensionsPerRun + 1, file % ExtensionsPerRun + 1,
                                     name) == ResultOK,
                    "file name");
            QFile data(root.filePath(u"work/"_s + name.FullName));
            Require(data.open(QIODevice::WriteOnly) && data.write("%File\r\n") > 0, "data file");
        }
        return made;
    }();
    return directory;
}

QListWidget* Clipboard1(const TDataManForm& form) {
    auto* frame = form.findChild<QWidget*>(u"Clip1FileNamesManagerFrame"_s);
    Require(frame != nullptr, "Clipboard 1");
    auto* list = frame->findChild<QListWidget*>(u"EntriesListBox"_s);
    Require(list != nullptr, "Clipboard 1 list");
    return list;
}

void ShowAllDataFiles(benchmark::State& state) {
    const auto marks = static_cast<int>(state.range(0));
    const QDir root(Directories().path());
    GlobalSettings.DataDirectoryWork = root.filePath(u"work"_s) + u'/';
    GlobalSettings.DataDirectoryRead = root.filePath(u"read"_s) + u'/';
    TDataManForm form;
    form.show();
    auto* showAll = form.findChild<QPushButton*>(u"UpdateBitBtn"_s);
    Require(showAll != nullptr, "button");
    showAll->click();
    QListWidget* list = Clipboard1(form);
    Require(list->count() == FileCount, "files listed");

    // Marked as a user's clicks leave them: one line at a time, every fourth line.
    QItemSelection marked;
    const int step = FileCount / marks;
    for (int line = 0; line < marks * step; line += step)
        marked.select(list->model()->index(line, 0), list->model()->index(line, 0));
    list->selectionModel()->select(marked, QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();

    for (auto _ : state) {
        showAll->click();
        QApplication::processEvents();
    }
    Require(list->selectionModel()->selectedIndexes().size() == marks, "marks kept");
}

BENCHMARK(ShowAllDataFiles)->Arg(1)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarks(argc, argv);
}
