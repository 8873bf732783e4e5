#include "OutputRecorder.h"
#include "TestSupport.h"
#include "output/frmPlot2DChart.h"
#include "output/frmPlot2DSettings.h"
#include "toolbox/Metafile.h"
#include "toolbox/forMessage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace {

// A small-angle pattern: a bright beam spot, a falling ring and a background, on any detector.
TFloat2DArray ScatteringImage(int sizeX, int sizeY) {
    TFloat2DArray data(static_cast<std::size_t>(sizeY), TFloat1DArray(sizeX));
    const double cx = sizeX * 0.45;
    const double cy = sizeY * 0.55;
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            data[y][x] = std::round(5000.0 * std::exp(-r * r / 30.0) +
                                    800.0 * std::exp(-std::pow((r - 30.0) / 6.0, 2)) +
                                    400.0 / (1.0 + r / 8.0) + 5.0 * ((x * 7 + y * 13) % 5));
        }
    return data;
}

// The beam stop and a strip at the left edge.
TBoolean2DArray ScatteringMask(int sizeX, int sizeY) {
    TBoolean2DArray mask;
    mask.Assign(sizeX, sizeY, false);
    const double cx = sizeX * 0.45;
    const double cy = sizeY * 0.55;
    for (int y = 0; y < sizeY; ++y)
        for (int x = 0; x < sizeX; ++x)
            if (std::hypot(x - cx, y - cy) < 5.0 || x < 4)
                mask[y][x] = 1;
    return mask;
}

class Plot2DFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(4, 4, 4, 4);
        Chart = new TPlot2DChartFrame(Window.get());
        Settings = new TPlot2DSettingsFrame(Window.get());
        layout->addWidget(Chart, 1);
        layout->addWidget(Settings, 0, Qt::AlignHCenter);
        Chart->DesignFrame(Settings, frm2DChartLegend, u"/tmp/out"_s);
        Settings->DesignFrame(Chart);
        Chart->UpdateLanguage(English);
        Chart->Properties.OutputWindowTitle = u" Tolvane - Plot and Mask"_s;
        Window->resize(600, 720);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // As the 2-D viewer shows a file.
    void Show(TFloat2DArray data, int sizeX, int sizeY, TColorTableType table) {
        Chart->ShowFrame();
        Chart->SetDataSize(sizeX, sizeY);
        Chart->SetColorTableType(table);
        Chart->AddCurve({std::move(data), u"D0012345.001"_s});
        Chart->ApplyMask(Mask);
        Chart->SetFrameVisible(true);
        Chart->CalculateDataMinMaxTrafo();
        Chart->ScaleLevelsToFullCurve();
        Chart->UpdateCurve();
        QTest::qWait(30); // the margins settle after the drawing
    }

    template <typename T>
    T* Find(const QString& name) const {
        T* widget = Window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QCustomPlot* Plot() const { return Chart->ScreenChartPlot(); }

    std::unique_ptr<QWidget> Window;
    TPlot2DChartFrame* Chart = nullptr;
    TPlot2DSettingsFrame* Settings = nullptr;
    TBoolean2DArray Mask;
};

// Pictures to look at: a 128 x 128 image with its mask in every colour table, linear and
// logarithmic. Written when TOLVANE_SHOTS names a folder.
TEST_F(Plot2DFramesTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TOLVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOLVANE_SHOTS not set";
    QDir().mkpath(folder);
    Mask = ScatteringMask(128, 128);
    const char* names[] = {"small", "rainbow", "jet", "gray1", "gray2"};
    for (int table = 0; table < ColorTableTypeCount; ++table) {
        for (const TValue2DTrafo trafo : {Value2DX, Value2DLog10X}) {
            Chart->Properties.DataTrafoType = trafo;
            Chart->Properties.NumberOfColors = 1000;
            Show(ScatteringImage(128, 128), 128, 128, static_cast<TColorTableType>(table));
            Chart->SetTrafoType(trafo);
            QTest::qWait(30);
            const QString name = u"%1/chart2d_%2_%3.png"_s.arg(
                folder, QString::fromLatin1(names[table]), trafo == Value2DX ? u"lin"_s : u"log"_s);
            EXPECT_TRUE(Window->grab().save(name));
        }
    }
    Chart->Properties.DataTrafoType = Value2DX;
    Show(ScatteringImage(128, 128), 128, 128, ColorTableTypeRainbow);
    for (const auto& [destination, name] :
         {std::pair{OutputDestinationPrint, "print"}, std::pair{OutputDestinationSave, "save"}}) {
        TMetafile output;
        Chart->GetOutputMetafile(output, destination, GraphFormatEMF, true, true);
        EXPECT_TRUE(output.ToImage().save(
            u"%1/chart2d_output_%2.png"_s.arg(folder, QString::fromLatin1(name))));
    }
}

} // namespace
