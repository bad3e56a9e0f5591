#pragma once

#include <QEventLoop>
#include <QProgressDialog>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>

class QWidget;

namespace osa::ui {

// `work` on a worker thread while a busy progress bar (`label`) keeps the window painted; what it
// writes is still its own one transaction. Nothing else uses the database meanwhile: the progress
// dialog is modal. A failure is raised again here.
template <typename Result>
Result withProgress(const QString &name, const QString &label, QWidget *parent, const std::function<Result()> &work)
{
    Result result;
    std::exception_ptr failure;
    QProgressDialog progress(label, QString(), 0, 0, parent);
    progress.setObjectName(name);
    progress.setWindowTitle(QStringLiteral("OSA"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    QThread *worker = QThread::create([&] {
        try {
            result = work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    progress.show();
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    progress.close();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace osa::ui
