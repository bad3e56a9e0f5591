/*
 * Makes Enter click the focused push button throughout the application, by an event filter on the
 * application object that swallows the key once it has clicked.
 */
#include "common/buttonenterkey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace osa::ui {

namespace {

// Watches every key press of the application for Enter on a push button that has the focus.
class ButtonEnterKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier, so that one is masked out, while Ctrl, Shift
        // or Alt let the key pass on. Auto-repeat is ignored so that a held key clicks once.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installButtonEnterKey(QCoreApplication &app)
{
    static const QString name = QStringLiteral("osa-button-enter-key");
    // A second call finds the first filter by its name and adds none.
    if (app.findChild<ButtonEnterKey *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ButtonEnterKey(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace osa::ui
