/*
 * Routes messages, progress and busy-cursor calls to replaceable sinks. Three pointers hold the
 * current sinks and start at silent defaults; the free functions and TBusyScope forward to
 * whatever is installed at the moment of the call. The pointers are plain globals without a lock.
 */
#include "toolbox/Reporting.h"

namespace {

// Answers No whatever the buttons are, so code that asks before it acts takes the No path when
// nobody can answer.
class TSilentMessages final : public TMessageSink {
public:
    int ShowMessageBox(const QString&, const QString&, TMessageButtons, TMessageImage) override {
        return ModalResultNo;
    }
    int ShowMessageBoxWithDetails(const QString&, const QStringList&, const QString&,
                                  TMessageButtons, TMessageImage) override {
        return ModalResultNo;
    }
    TLanguage MessageLanguage() const override { return English; }
};

class TSilentProgress final : public TProgressSink {
public:
    void ShowProgress(int, int, int, const QString&) override {}
    void StepProgress() override {}
    bool ProgressAborted() const override { return false; }
    void FinishProgress(const QString&) override {}
    void CloseProgress() override {}
};

class TSilentBusy final : public TBusySink {
public:
    void BeginBusy() override {}
    void EndBusy() override {}
};

TSilentMessages SilentMessages;
TSilentProgress SilentProgress;
TSilentBusy SilentBusy;

// Never null, since Exchange puts the silent sink in place of a null one; the forwarding functions
// therefore call through without a test. The sinks are not owned and must outlive their
// installation.
TMessageSink* Messages = &SilentMessages;
TProgressSink* Progress = &SilentProgress;
TBusySink* Busy = &SilentBusy;

// Returns nullptr when the silent sink was installed, so the silent objects stay private to this
// code. The result can be handed straight back to the setter: installing A returns nullptr, and
// passing that nullptr later removes A again.
template <typename Sink>
Sink* Exchange(Sink*& current, Sink* replacement, Sink* silent) {
    Sink* previous = current;
    current = replacement != nullptr ? replacement : silent;
    return previous == silent ? nullptr : previous;
}

} // namespace

TMessageSink* SetMessageSink(TMessageSink* sink) {
    return Exchange<TMessageSink>(Messages, sink, &SilentMessages);
}

TProgressSink* SetProgressSink(TProgressSink* sink) {
    return Exchange<TProgressSink>(Progress, sink, &SilentProgress);
}

TBusySink* SetBusySink(TBusySink* sink) {
    return Exchange<TBusySink>(Busy, sink, &SilentBusy);
}

int ShowMessageBox(const QString& message, const QString& title, TMessageButtons buttons,
                   TMessageImage image) {
    return Messages->ShowMessageBox(message, title, buttons, image);
}

int ShowMessageBoxWithDetails(const QString& message, const QStringList& details,
                              const QString& title, TMessageButtons buttons, TMessageImage image) {
    return Messages->ShowMessageBoxWithDetails(message, details, title, buttons, image);
}

void ShowResultMessage(TResultCode code, const QString& argument, const QString& title) {
    // The wording and the window come from the same sink, so the text is in the language which
    // that sink reports.
    Messages->ShowMessageBox(ResultCodeMessage(code, Messages->MessageLanguage(), argument), title,
                             OK, Error);
}

TLanguage MessageLanguage() {
    return Messages->MessageLanguage();
}

void ShowProgress(int minimum, int maximum, int step, const QString& title) {
    Progress->ShowProgress(minimum, maximum, step, title);
}

void StepProgress() {
    Progress->StepProgress();
}

bool ProgressAborted() {
    return Progress->ProgressAborted();
}

void FinishProgress(const QString& text) {
    Progress->FinishProgress(text);
}

void CloseProgress() {
    Progress->CloseProgress();
}

TBusyScope::TBusyScope() {
    Busy->BeginBusy();
}

// Busy is read again here. Change the busy sink only while no scope is alive, or BeginBusy and
// EndBusy reach different sinks.
TBusyScope::~TBusyScope() {
    Busy->EndBusy();
}
