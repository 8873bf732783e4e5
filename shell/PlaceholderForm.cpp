#include "shell/PlaceholderForm.h"

#include <QLabel>
#include <QVBoxLayout>

TPlaceholderForm::TPlaceholderForm(const QString& formName, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(title.trimmed(), this));
    resize(360, 120);
}
