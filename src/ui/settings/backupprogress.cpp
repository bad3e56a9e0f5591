#include "settings/backupprogress.h"

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace osa::ui {

namespace {

// Asks the step to stop, however the user asks: the button, Esc, or closing the window. The
// window itself stays until the step has ended.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(QWidget *parent, const QString &caption, settings::JobControl &job) : QDialog(parent), m_job(job)
    {
        setObjectName(QStringLiteral("napredak"));
        setWindowTitle(caption);
        setModal(true);
        m_text = new QLabel(caption, this);
        m_text->setMinimumWidth(320);
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 0);
        m_stop = new QPushButton(QStringLiteral("prekini"), this);
        m_stop->setObjectName(QStringLiteral("prekini"));
        m_stop->setDefault(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
        layout->addWidget(m_bar);
        layout->addWidget(m_stop, 0, Qt::AlignRight);
        connect(m_stop, &QPushButton::clicked, this, &ProgressDialog::reject);
    }

    void reject() override
    {
        if (m_job.cancelled())
            return;
        m_job.cancel();
        m_stop->setEnabled(false);
        m_text->setText(QStringLiteral("prekidam..."));
    }

    void show(qint64 done, qint64 total)
    {
        if (m_job.cancelled())
            return;
        const QLocale hr(QLocale::Croatian, QLocale::Croatia);
        const auto kb = [&](qint64 bytes) { return hr.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" kB"); };
        if (total > 0) {
            // The bar counts in kilobytes, so that archives past 2 GB still fit its range.
            m_bar->setRange(0, int(std::min<qint64>(total / 1024 + 1, std::numeric_limits<int>::max())));
            m_bar->setValue(int(std::min<qint64>(done / 1024, m_bar->maximum())));
            m_text->setText(QStringLiteral("%1 %2 od %3").arg(windowTitle(), kb(done), kb(total)));
        } else {
            m_text->setText(QStringLiteral("%1 %2").arg(windowTitle(), kb(done)));
        }
    }

private:
    settings::JobControl &m_job;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
};

} // namespace

settings::JobRunner backupRunner(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const QString &caption, const settings::JobWork &work) {
        settings::JobControl job;
        ProgressDialog dialog(owner ? owner->window() : nullptr, caption, job);
        // Told on the worker, shown on this thread. The window outlives the worker, and what is
        // still queued for it when it goes is dropped with it.
        ProgressDialog *shown = &dialog;
        job.progress = [shown](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(shown, [shown, done, total] { shown->show(done, total); }, Qt::QueuedConnection);
        };
        std::exception_ptr failure;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                work(job);
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        QObject::connect(worker.get(), &QThread::finished, &dialog, &QDialog::accept);
        worker->start();
        dialog.exec();
        worker->wait();
        job.progress = {};
        if (failure)
            std::rethrow_exception(failure);
    };
}

} // namespace osa::ui
