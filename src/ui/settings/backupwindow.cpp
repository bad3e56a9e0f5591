#include "settings/backupwindow.h"

#include "common/colours.h"
#include "common/jobrunner.h"
#include "common/plainlabel.h"
#include "session/guard.h"
#include "session/session.h"
#include "settings/backup.h"
#include "settings/restore.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace osa::ui {

namespace {

// The progress texts in `window`'s caption, painted at once (the work blocks the event loop);
// an empty text puts the caption back.
settings::ProgressCaption captionOf(QWidget *window)
{
    // The callback may outlive the window; the guarded pointer turns null then and the text is
    // dropped. The caption to put back is the one at the time of this call.
    QPointer<QWidget> target(window);
    const QString own = window ? window->windowTitle() : QString();
    return [target, own](const QString &text) {
        if (!target)
            return;
        target->setWindowTitle(text.isEmpty() ? own : text);
        // Lets the caption be painted while clicks and keys wait, so the user cannot start
        // something else in the middle of the work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

// A small window that shows the progress when the upload has no window of its own (at start-up).
class ProgressWindow : public QWidget
{
public:
    explicit ProgressWindow(const store::Settings &settings)
    {
        setObjectName(QStringLiteral("azp"));
        setWindowTitle(QStringLiteral("OSA"));
        paintBackground(this, settings, Shade::Boja1);
        m_text = plainLabel({}, this);
        m_text->setMinimumSize(360, 60);
        m_text->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
    }
    void show(const QString &text)
    {
        if (text.isEmpty()) {
            hide();
            return;
        }
        setWindowTitle(text);
        m_text->setText(text);
        QWidget::show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel *m_text = nullptr;
};

// The backup's long steps: a window over `parent` titled with the step, the kB it moved and
// "prekini" (Esc and closing the window ask the same).
JobRunner backupSteps(QWidget *parent)
{
    return transferRunner(QStringLiteral("napredak"), parent);
}

} // namespace

void restoreFromServer(Session &session, QWidget *parent)
{
    QWidget *window = parent ? parent->window() : nullptr;
    bool close = false;
    runGuarded(session, [&] {
        const settings::RestoreOutcome outcome =
            settings::restoreFromServer(session, {captionOf(window), {}, true, 1000}, backupSteps(window));
        close = outcome.closeScreen;
    });
    if (close && window)
        window->close();
}

void offerBackup(Session &session, QWidget *window)
{
    std::unique_ptr<ProgressWindow> own;
    settings::ProgressCaption caption;
    if (window) {
        caption = captionOf(window);
    } else {
        own = std::make_unique<ProgressWindow>(session.settings());
        caption = [w = own.get()](const QString &text) { w->show(text); };
    }
    QWidget *over = window ? window : own.get();
    runGuarded(session, [&] { settings::offerBackup(session, caption, backupSteps(over)); });
}

} // namespace osa::ui
