#pragma once

// A 1-D chart in a window as the viewers build it: the chart with its table, the X and Y curve
// lists and the settings strip.

#include "output/frmPlot1DChart.h"
#include "output/frmPlot1DContent.h"
#include "output/frmPlot1DSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QWidget>

// A curve through the points, with error 5 % of y; its long name is the short one + " long".
inline TCurveData MakeCurve(const TFloat1DArray& x, const TFloat1DArray& y, const QString& name) {
    TCurveData data;
    for (std::size_t point = 0; point < x.size() && point < y.size(); ++point)
        AddPointToCurveData(data, x[point], y[point], 0, 0.05 * y[point], false);
    data.LegendNameYShort = name;
    data.LegendNameYLong = name + QStringLiteral(" long");
    data.ContentNameX = QStringLiteral("Q");
    data.ContentNameY = QStringLiteral("I");
    return data;
}

class TCurvesHost {
public:
    // Designed and shown, without curves; the owner's Properties are set before Show.
    TCurvesHost() {
        auto* layout = new QGridLayout(&Host);
        layout->addWidget(Chart, 0, 0, 1, 3);
        layout->addWidget(ContentX, 1, 0);
        layout->addWidget(ContentY, 1, 1);
        layout->addWidget(Settings, 1, 2);
        Chart->DesignFrameWithExternalSettings(Settings, ContentX, ContentY,
                                               frm1DChartTableControls, frm1DSettingsErrorBars);
    }
    ~TCurvesHost() { Chart->FreeFrame(); }
    TCurvesHost(const TCurvesHost&) = delete;
    TCurvesHost& operator=(const TCurvesHost&) = delete;

    void Show() {
        Chart->InitFrame();
        Chart->UpdateLanguage(English);
        Host.resize(1100, 640);
        Host.show();
        Chart->ShowFrame();
    }
    void Add(const TCurveData& curve) {
        Chart->AddCurve(curve);
        QApplication::processEvents(); // the chart draws when the window gets its turn
    }

    QWidget Host;
    TPlot1DChartFrame* Chart = new TPlot1DChartFrame(&Host);
    TPlot1DContentFrame* ContentX = new TPlot1DContentFrame(&Host);
    TPlot1DContentFrame* ContentY = new TPlot1DContentFrame(&Host);
    TPlot1DSettingsFrame* Settings = new TPlot1DSettingsFrame(&Host);
};
