#pragma once

// Prints from an output dialog into a PDF file as a user does, and reads back what a PDF file
// holds without a PDF library: its pages and their size.

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// Chooses the "PDF file" printer (its name in the box is in the dialog's language).
inline void ChoosePdfFilePrinter(QDialog& dialog, const QString& printerName = "PDF file") {
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("PrinterComboBox"));
    ASSERT_NE(box, nullptr);
    const int item = box->findText(printerName);
    ASSERT_GE(item, 0) << "no printer " << printerName.toStdString();
    box->setCurrentIndex(item);
}

// With the "PDF file" printer chosen: types the name and presses Print.
inline void PrintIntoPdfNamed(QDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("FileNameEdit"));
    auto* print = dialog.findChild<QPushButton*>(QStringLiteral("PrintBitBtn"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, name);
    ASSERT_TRUE(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
}

// The size of each page of a PDF file in points, from the media boxes of its page objects.
inline std::vector<QSizeF> PdfPageSizes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    if (!text.startsWith(QStringLiteral("%PDF-")))
        return {};
    static const QRegularExpression page(QStringLiteral(
        R"(/Type\s*/Page\b(?!s)[^>]*?/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\])"));
    std::vector<QSizeF> sizes;
    for (auto match = page.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        sizes.emplace_back(found.captured(3).toDouble() - found.captured(1).toDouble(),
                           found.captured(4).toDouble() - found.captured(2).toDouble());
    }
    return sizes;
}
