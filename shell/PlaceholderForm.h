#pragma once

// A window whose real content is not built yet: it has the role's object name and title, so
// the program starts whole and opens every window.

#include <QWidget>

class TPlaceholderForm : public QWidget {
    Q_OBJECT

public:
    TPlaceholderForm(const QString& formName, const QString& title, QWidget* parent = nullptr);
};
