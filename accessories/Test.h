#pragma once

// The developer's test window: a calculator of the initial polarisation of a polarised analyzer
// cell and of the beam polarisation from flipper On/Off counts at two times, and a test of the
// string compression. Nothing here changes data files.

#include "shell/ToolWindowFramework.h"
#include "shell/ToolWindowServices.h"
#include "toolbox/MySystem.h"

#include <QString>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace Ui {
class TTestForm;
}

class TTestForm final : public TSubWindow1Form, public TDataSetTarget {
    Q_OBJECT

public:
    explicit TTestForm(QWidget* parent = nullptr);
    ~TTestForm() override;

    void UpdateLanguage() override;

    // The one list; the role's numbers are not used.
    std::optional<TDataFileNames> DataSetFileNames(const TDataSetRole& role) const override;
    // Keeps the raw and anisotropic files among them.
    TResultCode LoadDataSet(const TDataFileNames& AFileNames, const TDataSetRole& role) override;

protected:
    void ToolWindowOnShow() override;

private:
    void SourceFileNamesListFrame_DataManagerBitBtnOnClick();
    void CalculateBitBtnOnClick();
    void StartBitBtnOnClick();
    void TextBitBtnOnClick();
    void BinaerBitBtnOnClick();
    void EncodeBitBtnOnClick();
    void DecodeBitBtnOnClick();

    void ShowOriginalString();

    std::unique_ptr<Ui::TTestForm> ui;
    QString OriginalString;
    QString ZippedString;
    QString ErgebnisString;
};

// The texts of the test window.
struct TTestTexts {
    TLanguageText Caption;
    // The captions of the controls of these names.
    TLanguageText PolarizationTabSheet;
    TLanguageText OutputTabSheet;
    TLanguageText ActionGroupBox;
    TLanguageText StartBitBtn;
};
extern const TTestTexts TestTexts;
