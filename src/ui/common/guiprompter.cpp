/*
 * Shows questions and messages as modal Qt dialogs and returns the user's answer to the caller,
 * whichever thread asks. Each public method wraps its dialog in a lambda and hands it to
 * onInterfaceThread, which runs it directly on the interface thread or queues it there and blocks
 * the asking worker. Because the caller stays blocked, the lambdas can take their arguments by
 * reference. The methods ending in Here build message boxes and must run on the interface thread.
 */
#include "common/guiprompter.h"

#include "common/confirmdialog.h"
#include "common/pickdialog.h"
#include "common/textdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <type_traits>

namespace osa::ui {

namespace {

// A modal window comes first, so that a question asked from an open dialog lies over that dialog.
// With no active window the result is null and the new dialog has no parent. Widgets are looked up
// here, so the call belongs inside the lambdas, on the interface thread.
QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators above.
    return QMessageBox::NoIcon;
}

// A question asked by work on a worker thread is shown on the interface thread, the work waiting
// for the answer; the wait cursor of the running job gives way to the arrow meanwhile.
template <typename Ask>
auto onInterfaceThread(Ask &&ask) -> decltype(ask())
{
    using Answer = decltype(ask());
    auto shown = [&ask]() -> Answer {
        // Remembered before the arrow is pushed: Qt keeps override cursors as a stack, so only a
        // push made here may be popped again.
        const bool waiting = QApplication::overrideCursor() != nullptr;
        if (waiting)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        // The destructor pops the arrow once ask() has given its answer, also when ask() throws,
        // and the job's wait cursor is on top again.
        struct Restore
        {
            bool on;
            ~Restore()
            {
                if (on)
                    QApplication::restoreOverrideCursor();
            }
        } restore{waiting};
        return ask();
    };
    // A blocking queued call to the thread it is made from would wait for itself for ever, so here
    // the dialog is shown directly.
    if (QThread::currentThread() == qApp->thread())
        return shown();
    if constexpr (std::is_void_v<Answer>) {
        QMetaObject::invokeMethod(qApp, shown, Qt::BlockingQueuedConnection);
    } else {
        // The answer type must be default-constructible and assignable. The waiting worker keeps
        // this variable alive while the interface thread writes into it.
        Answer answer{};
        QMetaObject::invokeMethod(qApp, [&] { answer = shown(); }, Qt::BlockingQueuedConnection);
        return answer;
    }
}

} // namespace

bool GuiPrompter::askYesNo(const QString &title, const QString &text, bool defaultYes)
{
    return onInterfaceThread([&] { return askYesNoHere(title, text, defaultYes); });
}

QString GuiPrompter::confirm(const QString &question)
{
    return onInterfaceThread([&] { return ConfirmDialog::ask(question, dialogParent()); });
}

void GuiPrompter::inform(const QString &title, const QString &text, MessageIcon icon, int autoCloseMs)
{
    onInterfaceThread([&] { informHere(title, text, icon, autoCloseMs); });
}

std::optional<PickResult> GuiPrompter::pick(const PickRequest &request)
{
    return onInterfaceThread([&] {
        PickDialog dialog(request, m_settings, dialogParent());
        dialog.exec();
        // This is PickDialog's own result(), the chosen row or none, and not QDialog's accept or
        // reject code.
        return dialog.result();
    });
}

std::optional<QString> GuiPrompter::askText(const QString &title, const QString &label, bool echo)
{
    return onInterfaceThread([&] {
        TextDialog dialog(title, label, echo, dialogParent());
        dialog.exec();
        return dialog.value();
    });
}

QString GuiPrompter::pickFile(const QString &title, const QString &folder, const QString &filter, bool save)
{
    return onInterfaceThread([&] {
        return save ? QFileDialog::getSaveFileName(dialogParent(), title, folder, filter)
                    : QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
    });
}

QString GuiPrompter::pickFolder(const QString &title, const QString &folder)
{
    return onInterfaceThread([&] { return QFileDialog::getExistingDirectory(dialogParent(), title, folder); });
}

int GuiPrompter::choose(const QString &title, const QString &text, const QStringList &choices)
{
    return onInterfaceThread([&] { return chooseHere(title, text, choices); });
}

bool GuiPrompter::askYesNoHere(const QString &title, const QString &text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Da"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Esc and the close box count as "Ne" whatever the default is: with defaultYes true, Enter
    // gives true and Esc false.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void GuiPrompter::informHere(const QString &title, const QString &text, MessageIcon icon, int autoCloseMs)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, dialogParent());
    // Messages carry the user's names and codes: shown as they stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The box is the timer's context object, so if the user closes it earlier, the pending call
    // dies with it. With 0 or less the box stays until it is answered.
    if (autoCloseMs > 0)
        QTimer::singleShot(autoCloseMs, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

int GuiPrompter::chooseHere(const QString &title, const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, dialogParent());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    box.exec();
    // For custom buttons exec() returns no usable index, so the clicked button is looked up: the
    // second of three choices gives 1, a button outside the list or none gives -1.
    return int(buttons.indexOf(box.clickedButton()));
}

} // namespace osa::ui
