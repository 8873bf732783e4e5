#pragma once

// Shared test helpers: a private temporary directory per test and clean global settings.

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Restores the compiled-in settings and fills the detector and location tables as start-up
// does, so every test starts from the same program state.
void ResetProgramState();

// A fixture with its own temporary directory, removed after the test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Absolute path of a file in the test's directory.
    QString PathOf(const QString& name) const;
    // Writes bytes to a file in the test's directory and returns its path.
    QString WriteFile(const QString& name, const QByteArray& content) const;

    QTemporaryDir TempDir;
};

// Path of a file under tests/fixtures.
QString FixturePath(const QString& name);
