#include "common/guiprompter.h"

#include "common/confirmdialog.h"
#include "common/pickdialog.h"
#include "common/textdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace osa::ui {

namespace {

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
    return QMessageBox::NoIcon;
}

} // namespace

bool GuiPrompter::askYesNo(const QString &title, const QString &text, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Da"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString GuiPrompter::confirm(const QString &question)
{
    return ConfirmDialog::ask(question, dialogParent());
}

void GuiPrompter::inform(const QString &title, const QString &text, MessageIcon icon, int autoCloseMs)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, dialogParent());
    // Messages carry the user's names and codes: shown as they stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (autoCloseMs > 0)
        QTimer::singleShot(autoCloseMs, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

std::optional<PickResult> GuiPrompter::pick(const PickRequest &request)
{
    PickDialog dialog(request, m_settings, dialogParent());
    dialog.exec();
    return dialog.result();
}

std::optional<QString> GuiPrompter::askText(const QString &title, const QString &label, bool echo)
{
    TextDialog dialog(title, label, echo, dialogParent());
    dialog.exec();
    return dialog.value();
}

QString GuiPrompter::pickFile(const QString &title, const QString &folder, const QString &filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(dialogParent(), title, folder, filter)
                : QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
}

QString GuiPrompter::pickFolder(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
}

int GuiPrompter::choose(const QString &title, const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, dialogParent());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

} // namespace osa::ui
