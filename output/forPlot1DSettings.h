#pragma once

// The small dialog in which a 1-D chart frame that designs itself with internal settings shows
// its settings strip and curve list. It stays on top of the other windows and is opened and
// closed by the chart's settings button.

#include "toolbox/MySystem.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TPlot1DSettingsForm;
}

class TPlot1DChartFrame;
class TPlot1DContentFrame;
class TPlot1DSettingsFrame;

class TPlot1DSettingsForm : public QDialog {
    Q_OBJECT

public:
    explicit TPlot1DSettingsForm(QWidget* parent = nullptr);
    ~TPlot1DSettingsForm() override;

    void DesignForm(TPlot1DChartFrame* AAssociatedPlot1DChartFrame);
    void UpdateLanguage();

    TPlot1DSettingsFrame* SettingsFrame() const;
    TPlot1DContentFrame* ContentYFrame() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void okClicked();

    std::unique_ptr<Ui::TPlot1DSettingsForm> ui;
    TPlot1DChartFrame* AssociatedPlot1DChartFrame = nullptr;
    TLanguage ThisLanguage = English;
    QString ThisOutputWindowTitle;
};

// The texts of the 1-D plot settings window.
struct TPlot1DSettingsFormTexts {
    TLanguageText Caption;
};
extern const TPlot1DSettingsFormTexts Plot1DSettingsFormTexts;
