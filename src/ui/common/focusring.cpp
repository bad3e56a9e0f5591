#include "common/focusring.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace osa::ui {

namespace {

// The widget whose outline shows the focus of `focused`.
QWidget *ringedWidget(QWidget *focused)
{
    QWidget *target = focused;
    for (QWidget *p = focused->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            target = p;
        else if (auto *view = qobject_cast<QAbstractItemView *>(p); view && focused != view)
            target = view;
    }
    return target;
}

class Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("fokus"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        const int black = FocusRingWidth - 1;
        // Outside: black, FocusRingWidth - 1 pixels.
        p.fillRect(QRect(r.left(), r.top(), r.width(), black), Qt::black);
        p.fillRect(QRect(r.left(), r.bottom() - black + 1, r.width(), black), Qt::black);
        p.fillRect(QRect(r.left(), r.top(), black, r.height()), Qt::black);
        p.fillRect(QRect(r.right() - black + 1, r.top(), black, r.height()), Qt::black);
        // Inside: one pixel of white next to the control.
        const QRect in = r.adjusted(black, black, -black, -black);
        p.fillRect(QRect(in.left(), in.top(), in.width(), 1), Qt::white);
        p.fillRect(QRect(in.left(), in.bottom(), in.width(), 1), Qt::white);
        p.fillRect(QRect(in.left(), in.top(), 1, in.height()), Qt::white);
        p.fillRect(QRect(in.right(), in.top(), 1, in.height()), Qt::white);
    }
};

// Follows the application's focus and keeps one ring around the focused control.
class FocusRing : public QObject
{
public:
    explicit FocusRing(QApplication &app) : QObject(&app)
    {
        connect(&app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_watched.contains(watched)) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // The ring's rectangle in `host`.
    static QRect ringRect(QWidget *target, QWidget *host)
    {
        return QRect(target->mapTo(host, QPoint(0, 0)), target->size())
            .adjusted(-FocusRingWidth, -FocusRingWidth, FocusRingWidth, FocusRingWidth);
    }

    // The widget the ring is drawn in: the control's parent, or the nearest ancestor that holds the
    // whole ring when the parent fits tightly around the control (a message box's button box), so
    // no side of the ring is cut off; the window when none does.
    static QWidget *hostFor(QWidget *target)
    {
        QWidget *host = target->parentWidget();
        while (!host->isWindow() && !host->rect().contains(ringRect(target, host)))
            host = host->parentWidget();
        return host;
    }

    void unwatch()
    {
        for (const QPointer<QObject> &w : std::as_const(m_watched))
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
    }

    void follow(QWidget *focused)
    {
        unwatch();
        m_target = focused && !focused->isWindow() ? ringedWidget(focused) : nullptr;
        if (!m_target || !m_target->parentWidget()) {
            if (m_ring)
                m_ring->hide();
            m_target = nullptr;
            return;
        }
        QWidget *host = hostFor(m_target);
        if (!m_ring || m_ring->parentWidget() != host) {
            delete m_ring;
            m_ring = new Ring(host);
        }
        // The control and every widget between it and the ring's host: a move of any of them moves the control.
        for (QWidget *w = m_target; w && w != host; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched << w;
        }
        place();
    }

    void place()
    {
        if (!m_ring || !m_target)
            return;
        if (!m_target->isVisible()) {
            m_ring->hide();
            return;
        }
        QWidget *host = m_ring->parentWidget();
        m_ring->setGeometry(ringRect(m_target, host));
        m_ring->show();
        m_ring->raise();
        // Beside the control the ring stays behind it, which it only frames; in an ancestor it stays
        // on top, where it paints nothing but its own band outside the control.
        if (m_target->parentWidget() == host)
            m_ring->stackUnder(m_target);
    }

    QPointer<QWidget> m_target;
    QPointer<Ring> m_ring;
    QList<QPointer<QObject>> m_watched;
};

} // namespace

void installFocusRing(QApplication &app)
{
    static const QString name = QStringLiteral("osa-focus-ring");
    if (app.findChild<FocusRing *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *ring = new FocusRing(app);
    ring->setObjectName(name);
}

} // namespace osa::ui
