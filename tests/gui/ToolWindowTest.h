#pragma once

// A program window in its slot among the recording doubles, on the 6 x 4 detector of the run
// files, with the messages and the progress recorded, and the ways a test works its controls.

#include "RecordingForms.h"
#include "TestSupport.h"
#include "core/RunFiles.h"
#include "datafiles/CommonTexts.h"
#include "shell/Forms.h"
#include "shell/LoadSaveFile.h"
#include "shell/ToolWindowFramework.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// A caption coloured as an input error.
inline bool IsRed(const QWidget* caption) {
    return caption->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

template <typename Form, TSubWindow Number>
class ToolWindowTest : public RunFiles::RunDirTest {
protected:
    // The recording doubles, with the window under test in its slot.
    class TFactory final : public TRecordingFormFactory {
    public:
        TFactory() : TRecordingFormFactory(true) {}
        // The windows pick their files in the program's own block-file dialog.
        std::unique_ptr<QWidget> CreateDialog(TDialog dialog) override {
            if (dialog == LoadSaveFileDialog)
                return std::make_unique<TLoadSaveFileForm>();
            return TRecordingFormFactory::CreateDialog(dialog);
        }
        std::unique_ptr<TSubWindow1Form> CreateToolWindow(TSubWindow window) override {
            if (window == Number)
                return std::make_unique<Form>();
            return TRecordingFormFactory::CreateToolWindow(window);
        }
    };

    void SetUp() override {
        RunDirTest::SetUp();
        Factory.emplace();
        CreateForms({});
        ClearCallJournal();
        // The main window sets the detector of its location when it is made.
        GlobalSettings.DetectorSizeX = RunFiles::SizeX;
        GlobalSettings.DetectorSizeY = RunFiles::SizeY;
        Messages.emplace();
        Progress.emplace();
        Window = dynamic_cast<Form*>(ToolWindowOf(Number));
        ASSERT_NE(Window, nullptr);
    }
    void TearDown() override {
        Progress.reset();
        Messages.reset();
        DestroyForms();
        Factory.reset();
        GlobalSettings.Language = English;
        UpdateCommonTexts();
    }

    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        auto* control = Window->template findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Check boxes and radio buttons take clicks on their box and text only.
    void Click(const QString& name) const {
        auto* button = Find<QAbstractButton>(name);
        const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          box ? QPoint(6, button->height() / 2) : QPoint());
    }
    // Ticks a header item in the window's item chooser, named by its block without "%" and its
    // key ("SampleSampleName"); its value, when it takes one, goes into its edit.
    void TickItem(const QString& key, const QString& value = QString()) const {
        auto* box = Find<QCheckBox>(QStringLiteral("ScreenCheckBox") + key);
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        if (!value.isEmpty())
            Find<QLineEdit>(QStringLiteral("ScreenMinEdit") + key)->setText(value);
    }
    void Open() const {
        OpenToolWindow(Window, Number, SubWindowOptionNone);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    bool StartEnabled() const { return Find(QStringLiteral("StartBitBtn"))->isEnabled(); }
    QStringList Enabled(const QStringList& names) const {
        QStringList enabled;
        for (const QString& name : names)
            if (Find(name)->isEnabled())
                enabled << name;
        return enabled;
    }

    std::optional<TFactory> Factory;
    std::optional<TRecordingMessages> Messages;
    std::optional<TRecordingProgress> Progress;
    Form* Window = nullptr;
};
