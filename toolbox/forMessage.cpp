#include "toolbox/forMessage.h"

#include "toolbox/MyInterface.h"
#include "ui_forMessage.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

TMessageForm* MessageForm = nullptr;
TMessageForm* MessageDetailsForm = nullptr;
TMessageForm* MessageProgressForm = nullptr;

const TMessageTexts MessageTexts = {
    .Done = {u"Done"_s, u"Fertig"_s, u"Hecho"_s},
    .Error = {u"Error"_s, u"Fehler"_s, u"Error"_s},
    .Info = {u"Information"_s, u"Information"_s, u"Información"_s},
    .Question = {u"Question"_s, u"Frage"_s, u"Pregunta"_s},
    .Wait = {u"Please wait..."_s, u"Bitte warten..."_s, u"Por favor, espere..."_s},
    .Warning = {u"Warning"_s, u"Warnung"_s, u"Advertencia"_s},
    .DetailsGroupBox = {u"Details"_s, u"Details"_s, u"Detalles"_s},
    .YesBitBtn = {u"Yes"_s, u"Ja"_s, u"Sí"_s},
    .NoBitBtn = {u"No"_s, u"Nein"_s, u"No"_s},
    .CancelBitBtn = {u"Cancel"_s, u"Abbrechen"_s, u"Cancelar"_s},
    .OKBitBtn = {u"OK"_s, u"OK"_s, u"OK"_s},
    .AbortBitBtn = {u"Abort after this file"_s, u"Abbrechen nach dieser Datei"_s,
                    u"~Abort after this file"_s},
};

namespace {

// clang-format off
const TCaption Captions[] = {
    {"DetailsGroupBox", MessageTexts.DetailsGroupBox},
    {"YesBitBtn", MessageTexts.YesBitBtn},
    {"NoBitBtn", MessageTexts.NoBitBtn},
    {"CancelBitBtn", MessageTexts.CancelBitBtn},
    {"OKBitBtn", MessageTexts.OKBitBtn},
    {"AbortBitBtn", MessageTexts.AbortBitBtn},
};
// clang-format on

// Modal results of the buttons that do not answer a question (the platform's usual numbers).
constexpr int ModalResultOK = 1;
constexpr int ModalResultAbort = 3;

constexpr int ButtonGap = 8;       // between the buttons of a question
constexpr int ButtonsAbove = 36;   // the buttons' top, measured up from the bottom edge
constexpr int ClientMargin = 20;   // below the message box and the buttons together
constexpr int DetailsHeight = 186; // what the details box adds to the window's height
// A progress bar given a new value draws itself at once, which costs a run of many small files
// more than the files do: it takes the run's value at most this often (milliseconds).
constexpr int ProgressBarHoldTime = 50;

TMessageTestHook MessageTestHook;

// The pictures are painted, not loaded: 32 x 32 with a handful of plain colours.
void paintDisc(QPainter& painter, const QColor& fill) {
    painter.setPen(QPen(fill.darker(150), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
}

void paintDot(QPainter& painter, const QColor& colour, QPointF centre, qreal radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

QPen strokePen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QPixmap MessagePicture(TMessageImage image) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    switch (image) {
    case Done:
        paintDisc(painter, QColor(0, 128, 0));
        painter.setPen(strokePen(white, 3.5));
        painter.drawPolyline(QPolygonF({{9.5, 16.5}, {14, 21.5}, {22.5, 11}}));
        break;
    case Error:
        paintDisc(painter, QColor(192, 0, 0));
        painter.setPen(strokePen(white, 3.5));
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    case Info:
        paintDisc(painter, QColor(0, 0, 160));
        paintDot(painter, white, {16, 9.5}, 2.2);
        painter.setPen(strokePen(white, 3.5));
        painter.drawLine(QPointF(16, 14.5), QPointF(16, 23.5));
        break;
    case Question: {
        paintDisc(painter, QColor(0, 0, 160));
        QPainterPath hook;
        const QRectF bend(11.5, 7, 9, 9);
        hook.arcMoveTo(bend, 160);
        hook.arcTo(bend, 160, -250);
        hook.lineTo(16, 19);
        painter.setPen(strokePen(white, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hook);
        paintDot(painter, white, {16, 24}, 2);
        break;
    }
    case Wait: {
        const QColor wood(128, 64, 0);
        const QColor sand(224, 176, 0);
        painter.setPen(strokePen(black, 1));
        painter.setBrush(QColor(224, 240, 255));
        painter.drawPolygon(QPolygonF({{10, 6}, {22, 6}, {17, 16}, {22, 26}, {10, 26}, {15, 16}}));
        painter.setPen(Qt::NoPen);
        painter.setBrush(sand);
        painter.drawPolygon(QPolygonF({{12.5, 9}, {19.5, 9}, {16, 15}}));
        painter.drawPolygon(QPolygonF({{11.5, 25}, {20.5, 25}, {16, 20}}));
        painter.setBrush(wood);
        painter.drawRect(QRectF(7, 3, 18, 3));
        painter.drawRect(QRectF(7, 26, 18, 3));
        break;
    }
    case Warning:
        painter.setPen(strokePen(black, 1));
        painter.setBrush(QColor(255, 224, 0));
        painter.drawPolygon(QPolygonF({{16, 2.5}, {29.5, 28.5}, {2.5, 28.5}}));
        painter.setPen(strokePen(black, 3));
        painter.drawLine(QPointF(16, 11), QPointF(16, 19.5));
        paintDot(painter, black, {16, 24}, 1.8);
        break;
    }
    return pixmap;
}

TMessageForm::TMessageForm(const QString& formName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TMessageForm>()) {
    ui->setupUi(this);
    setObjectName(formName);

    DesignClientWidth = width();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->MessageGroupBox), static_cast<QWidget*>(ui->DetailsGroupBox),
          static_cast<QWidget*>(ui->MessageLabel), static_cast<QWidget*>(ui->ActionProgressBar),
          static_cast<QWidget*>(ui->DetailsListBox)})
        StretchedControls.emplace_back(control, control->geometry());

    const std::pair<QLabel*, TMessageImage> pictures[] = {
        {ui->DoneImage, Done},         {ui->ErrorImage, Error}, {ui->InfoImage, Info},
        {ui->QuestionImage, Question}, {ui->WaitImage, Wait},   {ui->WarningImage, Warning}};
    for (const auto& [label, image] : pictures)
        label->setPixmap(MessagePicture(image));

    connect(ui->YesBitBtn, &QPushButton::clicked, this, [this] { done(ModalResultYes); });
    connect(ui->NoBitBtn, &QPushButton::clicked, this, [this] { done(ModalResultNo); });
    connect(ui->CancelBitBtn, &QPushButton::clicked, this, [this] { done(ModalResultCancel); });
    connect(ui->OKBitBtn, &QPushButton::clicked, this, &TMessageForm::OKBitBtnOnClick);
    connect(ui->AbortBitBtn, &QPushButton::clicked, this, &TMessageForm::AbortBitBtnOnClick);

    ProgressBarHold.setSingleShot(true);
    ProgressBarHold.setInterval(ProgressBarHoldTime);
    // The value reached during the hold, though no further step may come soon.
    connect(&ProgressBarHold, &QTimer::timeout, this,
            [this] { ui->ActionProgressBar->setValue(ProgressValue); });

    UpdateLanguage(English);
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::DesignForm(TMessageForm* AForm, const QString& AMessage, const QString& ATitle,
                              TMessageButtons AButtons, TMessageImage AImage, int AWidth) {
    if (ATitle != UseOldWindowTitle)
        WindowTitle = ATitle;
    setWindowTitle(WindowTitle + imageText(AImage));

    const bool isDetails = AForm != nullptr && AForm == MessageDetailsForm;
    const bool isProgress = AForm != nullptr && AForm == MessageProgressForm;
    ui->MessageLabel->setVisible(AForm != nullptr && (AForm == MessageForm || isDetails));
    ui->MessageLabel->setText(AMessage);
    ui->ActionProgressBar->setVisible(isProgress);
    ui->DetailsGroupBox->setVisible(isDetails);

    const bool noFirst = AButtons == YesNoDefaultNo;
    const bool question = AButtons == YesNo || AButtons == YesNoCancel || noFirst;
    ui->YesBitBtn->setVisible(question);
    ui->NoBitBtn->setVisible(question);
    ui->CancelBitBtn->setVisible(AButtons == YesNoCancel);
    ui->OKBitBtn->setVisible(AButtons == OK);
    ui->AbortBitBtn->setVisible(AButtons == Abort);
    // Enter answers Yes (No where Yes cannot be undone), or acknowledges with OK; it never
    // aborts.
    ui->YesBitBtn->setDefault(question && !noFirst);
    ui->NoBitBtn->setDefault(noFirst);
    ui->OKBitBtn->setDefault(AButtons == OK);
    // Each message starts with the focus on its default button, not on the one pressed last
    // time.
    QPushButton* const firstButton = noFirst          ? ui->NoBitBtn
                                     : question       ? ui->YesBitBtn
                                     : AButtons == OK ? ui->OKBitBtn
                                                      : ui->AbortBitBtn;
    firstButton->setFocus();

    ui->DoneImage->setVisible(AImage == Done);
    ui->ErrorImage->setVisible(AImage == Error);
    ui->InfoImage->setVisible(AImage == Info);
    ui->QuestionImage->setVisible(AImage == Question);
    ui->WaitImage->setVisible(AImage == Wait);
    ui->WarningImage->setVisible(AImage == Warning);

    int clientHeight = ui->MessageGroupBox->height() + ui->OKBitBtn->height() + ClientMargin;
    if (isDetails)
        clientHeight += DetailsHeight;
    // Linux window managers put their frame outside the client area and report it only once
    // the window is shown, so the width is that of the client area.
    setFixedSize(AWidth, clientHeight);
    arrangeControls();
}

void TMessageForm::UpdateLanguage(TLanguage ALanguage) {
    Language = ALanguage;
    ApplyCaptions(this, Captions, ALanguage);
    DoneText = LanguageTextOf(MessageTexts.Done, ALanguage);
    ErrorText = LanguageTextOf(MessageTexts.Error, ALanguage);
    InfoText = LanguageTextOf(MessageTexts.Info, ALanguage);
    QuestionText = LanguageTextOf(MessageTexts.Question, ALanguage);
    WaitText = LanguageTextOf(MessageTexts.Wait, ALanguage);
    WarningText = LanguageTextOf(MessageTexts.Warning, ALanguage);
}

void TMessageForm::OKBitBtnOnClick() {
    done(ModalResultOK);
}

void TMessageForm::AbortBitBtnOnClick() {
    Aborted = true;
    done(ModalResultAbort);
}

void TMessageForm::reject() {
    if (ui->CancelBitBtn->isVisibleTo(this))
        done(ModalResultCancel);
    else if (ui->NoBitBtn->isVisibleTo(this))
        done(ModalResultNo);
}

void TMessageForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrangeControls();
}

// The boxes, the text and the lists keep their design margins as the width changes; the
// buttons sit centred on a line at a fixed distance above the bottom edge.
void TMessageForm::arrangeControls() {
    const int grow = width() - DesignClientWidth;
    for (const auto& [control, design] : StretchedControls)
        control->setGeometry(design.adjusted(0, 0, grow, 0));

    const int buttonsTop = height() - ButtonsAbove;
    // Yes and No, and Cancel after them when it is offered, centred as one row.
    const bool cancel = !ui->CancelBitBtn->isHidden();
    const int rowWidth = ui->YesBitBtn->width() + ButtonGap + ui->NoBitBtn->width() +
                         (cancel ? ButtonGap + ui->CancelBitBtn->width() : 0);
    const int yesLeft = (width() - rowWidth) / 2;
    ui->YesBitBtn->move(yesLeft, buttonsTop);
    const int noLeft = yesLeft + ui->YesBitBtn->width() + ButtonGap;
    ui->NoBitBtn->move(noLeft, buttonsTop);
    ui->CancelBitBtn->move(noLeft + ui->NoBitBtn->width() + ButtonGap, buttonsTop);
    ui->OKBitBtn->move((width() - ui->OKBitBtn->width()) / 2, buttonsTop);
    ui->AbortBitBtn->move((width() - ui->AbortBitBtn->width()) / 2, buttonsTop);
}

void TMessageForm::showProgressValue() {
    ui->ActionProgressBar->setValue(ProgressValue);
    ProgressBarHold.start();
}

void TMessageForm::settleProgressValue() {
    ProgressBarHold.stop();
    ui->ActionProgressBar->setValue(ProgressValue);
}

void TMessageForm::centreOnScreen() {
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shownOn != nullptr)
        move(shownOn->availableGeometry().center() - rect().center());
}

// A modal dialog open when the progress starts (the header search runs inside its dialog)
// blocks every window that is not its own, and would block this one's abort and OK buttons
// with them. Over such a dialog the window is therefore modal itself, above it, until it
// closes; without one it stays non-modal, so that the program's other windows can be looked at
// while a run goes on.
void TMessageForm::showAboveModalWindows() {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal != this) {
        const Qt::WindowModality modality = modal != nullptr ? Qt::ApplicationModal : Qt::NonModal;
        // The modality of a window counts from its next show.
        if (windowModality() != modality) {
            hide();
            setWindowModality(modality);
        }
    }
    show();
    raise();
}

int TMessageForm::showModalMessage() {
    if (!MessageTestHook)
        return exec();
    setResult(0);
    show();
    const TMessageTestHook hook = MessageTestHook; // the hook may replace itself
    hook(*this);
    if (isVisible())
        hide();
    return result();
}

const QString& TMessageForm::imageText(TMessageImage image) const {
    switch (image) {
    case Done:
        return DoneText;
    case Error:
        return ErrorText;
    case Info:
        return InfoText;
    case Question:
        return QuestionText;
    case Wait:
        return WaitText;
    case Warning:
        break;
    }
    return WarningText;
}

// The three windows behind the program's message and progress routines, and the busy cursor.
class TMessageWindows final : public TMessageSink, public TProgressSink, public TBusySink {
public:
    int ShowMessageBox(const QString& message, const QString& title, TMessageButtons buttons,
                       TMessageImage image) override {
        return showModal(*MessageForm, message, {}, title, buttons, image, 400);
    }

    int ShowMessageBoxWithDetails(const QString& message, const QStringList& details,
                                  const QString& title, TMessageButtons buttons,
                                  TMessageImage image) override {
        return showModal(*MessageDetailsForm, message, details, title, buttons, image, 500);
    }

    TLanguage MessageLanguage() const override { return MessageForm->Language; }

    void ShowProgress(int minimum, int maximum, int step, const QString& title) override {
        TMessageForm& form = *MessageProgressForm;
        form.DesignForm(&form, QString(), title, Abort, Wait, 400);
        form.centreOnScreen();
        QProgressBar* bar = form.ui->ActionProgressBar;
        bar->setRange(minimum, maximum);
        form.ProgressValue = std::clamp(0, bar->minimum(), bar->maximum());
        form.settleProgressValue();
        form.ProgressStep = step;
        form.Aborted = false;
        form.showAboveModalWindows();
        form.repaint();
    }

    void StepProgress() override {
        TMessageForm& form = *MessageProgressForm;
        const QProgressBar* bar = form.ui->ActionProgressBar;
        const qint64 next = qint64{form.ProgressValue} + form.ProgressStep;
        form.ProgressValue =
            static_cast<int>(std::clamp<qint64>(next, bar->minimum(), bar->maximum()));
        // The end is shown at once; a value within the hold of the last one waits for it.
        if (!form.ProgressBarHold.isActive() || form.ProgressValue == bar->maximum())
            form.showProgressValue();
        // Runs step once per file and ask for the abort between files; a click on the abort
        // button must have been handled by then, also in a run that writes no log lines.
        ProcessWindowMessages();
    }

    bool ProgressAborted() const override { return MessageProgressForm->Aborted; }

    void FinishProgress(const QString& text) override {
        TMessageForm& form = *MessageProgressForm;
        form.settleProgressValue();
        form.DesignForm(&form, QString(), UseOldWindowTitle, OK, Done, 400);
        form.showAboveModalWindows();
        form.activateWindow();
        form.ui->ActionProgressBar->hide();
        form.ui->MessageLabel->setText(text);
        form.ui->MessageLabel->show();
        QApplication::beep();
    }

    void CloseProgress() override {
        MessageProgressForm->settleProgressValue();
        MessageProgressForm->hide();
    }

    // Qt keeps a stack of override cursors, so nested busy scopes unwind in order.
    void BeginBusy() override {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++BusyDepth;
    }

    void EndBusy() override {
        if (BusyDepth == 0)
            return;
        --BusyDepth;
        QApplication::restoreOverrideCursor();
    }

    void EndAllBusy() {
        while (BusyDepth > 0)
            EndBusy();
    }

private:
    static int showModal(TMessageForm& form, const QString& message, const QStringList& details,
                         const QString& title, TMessageButtons buttons, TMessageImage image,
                         int width) {
        form.DesignForm(&form, message, title, buttons, image, width);
        form.ui->DetailsListBox->clear();
        form.ui->DetailsListBox->addItems(details);
        form.centreOnScreen();
        QApplication::beep();
        return form.showModalMessage();
    }

    int BusyDepth = 0;
};

namespace {

TMessageWindows MessageWindows;

// Takes our sink out without disturbing one that was installed over it.
template <typename Sink>
void Uninstall(Sink* (*setSink)(Sink*)) {
    Sink* current = setSink(nullptr);
    if (current != nullptr && current != static_cast<Sink*>(&MessageWindows))
        setSink(current);
}

} // namespace

void InstallMessageSinks() {
    SetMessageSink(&MessageWindows);
    SetProgressSink(&MessageWindows);
    SetBusySink(&MessageWindows);
}

void UninstallMessageSinks() {
    MessageWindows.EndAllBusy();
    Uninstall<TMessageSink>(&SetMessageSink);
    Uninstall<TProgressSink>(&SetProgressSink);
    Uninstall<TBusySink>(&SetBusySink);
}

TMessageTestHook SetMessageTestHook(TMessageTestHook hook) {
    return std::exchange(MessageTestHook, std::move(hook));
}
