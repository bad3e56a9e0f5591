/*
 * Runs a piece of work on its own thread while the interface thread turns an event loop, then
 * reports whether the work ended, was stopped or failed. run() does this for both runJob overloads
 * and for transferRunner: a first loop waits briefly with the wait cursor alone, then a JobWindow
 * and a second loop take over if the work goes on. Both threads share a JobControl, which the
 * window polls on a timer and through which it asks for a stop. The outcome is read only after the
 * thread has been waited for.
 */
#include "common/jobrunner.h"

#include "session/session.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <memory>

namespace osa::ui {

namespace {

// Work that ends within this time shows no window: the wait cursor alone, no flicker.
constexpr int WindowAfterMs = 200;
// How often the window takes the job's state.
constexpr int FollowEveryMs = 50;

QString stoppedText()
{
    return QStringLiteral("Prekinuto: ništa nije promijenjeno.");
}

QString stoppingText()
{
    return QStringLiteral("prekidam, pričekajte...");
}

// "šaljem... 120 kB od 800 kB", or without the total when none is known.
QString bytesText(const QString &label, qint64 done, qint64 total)
{
    const QLocale hr(QLocale::Croatian, QLocale::Croatia);
    const auto kb = [&](qint64 bytes) { return hr.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" kB"); };
    // All parts go into one arg() call, so a "%2" inside the label is not taken for a place
    // marker. 122880 of 819200 bytes gives "120 kB od 800 kB" after the label.
    if (total > 0)
        return QStringLiteral("%1 %2 od %3").arg(label, kb(done), kb(total));
    return QStringLiteral("%1 %2").arg(label, kb(done));
}

// How a window shows its job beyond what JobDisplay says.
struct Look
{
    QString title = QStringLiteral("OSA");
    bool bytes = false; // the count is of bytes: shown in kB after the label
};

// The progress window: label, bar and "prekini". Esc and the close box ask for the stop as well;
// the window itself closes only when the work has ended.
class JobWindow final : public QDialog
{
public:
    // The display and the job are kept by reference and must outlive the window. In run() they do:
    // the window is declared after the job and destroyed before it.
    JobWindow(const JobDisplay &display, const Look &look, JobControl &job, QWidget *parent)
        : QDialog(parent), m_display(display), m_look(look), m_job(job)
    {
        setObjectName(display.name);
        setWindowTitle(look.title);
        setWindowModality(Qt::ApplicationModal);
        m_label = new QLabel(display.label, this);
        m_label->setObjectName(QStringLiteral("posao"));
        m_label->setMinimumWidth(360);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("posaoTraka"));
        // A range of 0 to 0 is Qt's busy bar, kept until the job reports a total.
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(false);
        m_stop = new QPushButton(QStringLiteral("prekini"), this);
        m_stop->setObjectName(QStringLiteral("prekini"));
        m_stop->setVisible(display.stoppable);
        m_stop->setDefault(true);
        connect(m_stop, &QPushButton::clicked, this, [this] { askStop(); });
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addWidget(m_stop, 0, Qt::AlignRight);
    }

    void follow()
    {
        const JobControl::State state = m_job.state();
        // A pending stop outranks the other texts, but only while the job is still stoppable;
        // otherwise the label goes on showing progress.
        if (state.stopRequested && state.stoppable)
            m_label->setText(stoppingText());
        else if (m_look.bytes && (state.done > 0 || state.total > 0))
            m_label->setText(bytesText(m_display.label, state.done, state.total));
        else if (!state.label.isEmpty())
            m_label->setText(state.label);
        if (state.total > 0) {
            // The bar counts in steps a QProgressBar holds, whatever the total.
            const int scale = state.total > 1000000 ? int(state.total / 1000000 + 1) : 1;
            // A total of 1500000 gives scale 2: the range is 0 to 750000, and 600000 done stands
            // at 300000. The scaled total never passes a million, so it fits an int. A count above
            // the total is cut to it.
            m_bar->setRange(0, int(state.total / scale));
            m_bar->setValue(int(std::min(state.done, state.total) / scale));
        } else if (m_bar->maximum() != 0) {
            m_bar->setRange(0, 0);
        }
        m_stop->setEnabled(state.stoppable && !state.stopRequested);
    }

    void finish() { m_finished = true; }

protected:
    // QDialog brings both Esc and the close box here. While the work runs they must not close the
    // window, so finish() has to come before the real close.
    void reject() override
    {
        if (m_finished)
            QDialog::reject();
        else
            askStop();
    }

private:
    void askStop()
    {
        // The job is asked again at the click, since the state last shown may be a timer step old
        // and the work may no longer allow a stop.
        if (!m_display.stoppable || !m_job.stoppable())
            return;
        m_job.requestStop();
        follow();
    }

    const JobDisplay &m_display;
    const Look m_look;
    JobControl &m_job;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_finished = false;
};

bool run(const JobDisplay &display, const Look &look, QWidget *parent, const std::function<void()> &work)
{
    JobControl job;
    if (!display.stoppable)
        job.settle();
    std::exception_ptr failure;
    bool stopped = false;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        const JobControl::Scope scope(job);
        // No exception may leave a thread's function, so a stop and a failure are carried out in
        // variables. JobStopped is caught first, or it would count as a failure.
        try {
            work();
        } catch (const JobStopped &) {
            stopped = true;
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    bool ended = false;
    // Connected before the thread starts, so the end cannot be missed. The loop object lives on
    // the interface thread, so the lambda is queued to it: an end that comes before loop.exec()
    // waits in the queue, and the flag is written on this thread alone.
    QObject::connect(worker.get(), &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer soon;
    soon.setSingleShot(true);
    QObject::connect(&soon, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::unique_ptr<JobWindow> window;
    QTimer follow;
    const auto followed = [&] {
        if (window)
            window->follow();
        if (display.follow)
            display.follow(job.state());
    };
    QObject::connect(&follow, &QTimer::timeout, &loop, followed);
    follow.start(FollowEveryMs);
    worker->start();
    soon.start(WindowAfterMs);
    // Until the window shows, input waits for it; timers and painting go on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Work done within 200 ms leaves the first loop with the flag set and gets no window. Work of
    // 500 ms gets one after 200 ms, filled with the current state before it shows, and the second
    // loop waits for the rest.
    if (!ended) {
        window = std::make_unique<JobWindow>(display, look, job, parent);
        followed();
        window->show();
        loop.exec();
    }
    follow.stop();
    // After wait() the worker's writes to failure and stopped can be read here, and the call to
    // followed() takes the final state.
    worker->wait();
    followed();
    if (window) {
        // Without this, close() would reach reject() as a request to stop.
        window->finish();
        window->close();
    }
    // Restored ahead of the rethrow, which would otherwise leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
    return !stopped;
}

} // namespace

bool runJob(const JobDisplay &display, QWidget *parent, const std::function<void()> &work)
{
    return run(display, Look(), parent, work);
}

bool runJob(Session &session, const JobDisplay &display, QWidget *parent, const std::function<void()> &work)
{
    // A failure leaves this call as an exception, so the message is shown for a stop only.
    if (runJob(display, parent, work))
        return true;
    session.prompter().inform(QStringLiteral("OSA"), stoppedText(), MessageIcon::Information, 1500);
    return false;
}

JobRunner transferRunner(const QString &name, QWidget *parent)
{
    // The runner may be kept longer than the widget lives; the pointer then turns null and the
    // window gets no parent.
    const QPointer<QWidget> owner(parent);
    return [name, owner](const QString &label, const std::function<void()> &work) {
        JobDisplay display;
        display.name = name;
        display.label = label;
        return run(display, {label, true}, owner ? owner->window() : nullptr, work);
    };
}

} // namespace osa::ui
