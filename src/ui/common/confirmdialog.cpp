/*
 * Asks a yes-or-no question in a modal window and hands back the caption of the button pressed.
 * ask() runs the dialog on the stack and then reads m_answer, which starts as "X", so closing
 * without a button counts as a refusal. showEvent centres the dialog and records the place, and
 * moveEvent brings it back there.
 */
#include "common/confirmdialog.h"

#include "common/ownframe.h"
#include "common/windowplace.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace osa::ui {

ConfirmDialog::ConfirmDialog(const QString &question, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("stopu"));
    setWindowTitle(QStringLiteral("?"));
    setModal(true);
    QVBoxLayout *root = useOwnFrame(this);

    m_question = new QLineEdit(question, this);
    m_question->setReadOnly(true);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setFocusPolicy(Qt::NoFocus);
    m_question->setCursorPosition(0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() * 4 / 5 : 900;
    // The field is as wide as its text plus 40 pixels, up to four fifths of the screen: 1536 of
    // 1920 pixels. A longer question is cut off, and cursor position 0 keeps its beginning in
    // view.
    m_question->setMinimumWidth(qMin(widest, m_question->fontMetrics().horizontalAdvance(question) + 40));

    m_yes = new QPushButton(QStringLiteral("Da"), this);
    m_no = new QPushButton(QStringLiteral("X"), this);
    m_no->setDefault(true);
    connect(m_yes, &QPushButton::clicked, this, [this] {
        m_answer = QStringLiteral("Da");
        accept();
    });
    connect(m_no, &QPushButton::clicked, this, [this] {
        m_answer = QStringLiteral("X");
        reject();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    root->addWidget(m_question);
    root->addLayout(buttons);
    m_no->setFocus();
}

QString ConfirmDialog::ask(const QString &question, QWidget *parent)
{
    ConfirmDialog dialog(question, parent);
    dialog.exec();
    return dialog.answer();
}

void ConfirmDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    m_place = pos();
    // Set after the centring, so that on the first show moveEvent does not undo the centring
    // itself.
    m_placed = true;
}

void ConfirmDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // The dialog is not movable: a drag by the user is put back where it was placed.
    if (m_placed && isVisible() && (pos() - m_place).manhattanLength() > 2)
        QTimer::singleShot(0, this, [this] {
            // One drag can queue several of these calls; once the first has moved the dialog back,
            // the others find nothing to do.
            if (pos() != m_place)
                move(m_place);
        });
}

} // namespace osa::ui
