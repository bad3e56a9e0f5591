/*
 * Collects what is to be marked in the asset list and starts the marking. The fields are filled
 * from the session's settings, and mark() writes them back before it calls reg::markFromDialog().
 * That function gets only the session and the method number, so the typed texts reach it through
 * the settings. The check box and the order act as soon as they are changed, without waiting for
 * the button.
 */
#include "register/markingdialog.h"

#include "common/colours.h"
#include "common/optiongroup.h"
#include "common/plainlabel.h"
#include "common/selectinglineedit.h"
#include "register/assetlist.h"
#include "session/guard.h"
#include "session/session.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace osa::ui {

namespace {
const QString ClearFirst = QStringLiteral("korodznaci");
}

MarkingDialog::MarkingDialog(Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("oznaka"));
    setWindowTitle(QString());
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    paintBackground(this, session.settings(), Shade::Boja4);
    store::Settings &st = session.settings();

    auto *root = new QVBoxLayout(this);
    m_clearFirst = new QCheckBox(QStringLiteral("prvo sve odznači"), this);
    // A setting that was never stored counts as on; only a stored "off" leaves the box unticked.
    m_clearFirst->setChecked(!st.contains(ClearFirst) || st.flag(ClearFirst));
    connect(m_clearFirst, &QCheckBox::toggled, this, [this](bool on) { m_session.settings().setFlag(ClearFirst, on); });
    root->addWidget(m_clearFirst);

    m_order = new QComboBox(this);
    m_order->addItems(reg::arporosa());
    // Orders count from 1 and the rows of the box from 0: order 3 is shown as row 2, and choosing
    // row 2 sets order 3.
    m_order->setCurrentIndex(reg::listOrder(session) - 1);
    // `activated` comes only from a choice by the user, so filling the box above sets no order.
    // showLabel() asks for the order again and does not rely on `index`, so the label matches the
    // order really in force.
    connect(m_order, &QComboBox::activated, this, [this](int index) {
        runGuarded(m_session, [&] { reg::setListOrder(m_session, index + 1); });
        showLabel();
    });
    root->addWidget(m_order);

    m_pages = new QTabWidget(this);
    auto *range = new QWidget(m_pages);
    auto *rangeForm = new QFormLayout(range);
    m_from = new SelectingLineEdit(st.text(QStringLiteral("korsifraod")), range);
    m_to = new SelectingLineEdit(st.text(QStringLiteral("korsifrado")), range);
    // A longer text from the settings is cut to 20 characters here, and mark() then stores the cut
    // text.
    for (QLineEdit *f : {m_from, m_to})
        f->setMaxLength(20);
    rangeForm->addRow(QStringLiteral("od:"), m_from);
    rangeForm->addRow(QStringLiteral("do:"), m_to);
    m_pages->addTab(range, QStringLiteral("šifre od ... do"));

    auto *fragments = new QWidget(m_pages);
    auto *fragmentLayout = new QVBoxLayout(fragments);
    m_label = plainLabel({}, fragments);
    // Made in the order they stand, which is the order Tab takes: field, options, field.
    m_first = new SelectingLineEdit(st.text(QStringLiteral("korfilimeosa1")), fragments);
    // The group is given the settings and the name of its own setting, which is why mark() does
    // not save it like the text fields.
    m_combine = new OptionGroup(st, QStringLiteral("korfildaliimeosa1"),
                                {QStringLiteral("I"), QStringLiteral("ILI"), QStringLiteral("OSIM")}, fragments);
    m_second = new SelectingLineEdit(st.text(QStringLiteral("korfilimeosa2")), fragments);
    auto *fragmentRow = new QHBoxLayout;
    fragmentRow->addWidget(m_first);
    fragmentRow->addWidget(m_combine);
    fragmentRow->addWidget(m_second);
    fragmentLayout->addWidget(m_label);
    fragmentLayout->addLayout(fragmentRow);
    m_pages->addTab(fragments, QStringLiteral("dio naziva ili šifre"));
    m_pages->setCurrentIndex(0);
    root->addWidget(m_pages);

    auto *mark = new QPushButton(QStringLiteral("označi"), this);
    mark->setObjectName(QStringLiteral("oznaci"));
    mark->setDefault(true);
    connect(mark, &QPushButton::clicked, this, &MarkingDialog::mark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mark);
    root->addLayout(buttons);

    showLabel();
    m_from->setFocus();
}

int MarkingDialog::method() const
{
    // The second page is method 2; any other index gives method 1.
    return m_pages->currentIndex() == 1 ? 2 : 1;
}

void MarkingDialog::showLabel()
{
    // Order 3 is the one with the wording for names; the other orders ask for a part of the code.
    m_label->setText(reg::listOrder(m_session) == 3 ? QStringLiteral("označi OSA koje imaju u nazivu:")
                                                     : QStringLiteral("označi OSA koje imaju u šifri:"));
}

void MarkingDialog::mark()
{
    if (m_marked)
        return;
    // Set before the work starts and not reset, so a second click or Enter during the marking
    // cannot start it again.
    m_marked = true;
    store::Settings &st = m_session.settings();
    st.setText(QStringLiteral("korsifraod"), m_from->text());
    st.setText(QStringLiteral("korsifrado"), m_to->text());
    st.setText(QStringLiteral("korfilimeosa1"), m_first->text());
    st.setText(QStringLiteral("korfilimeosa2"), m_second->text());
    // A value of 0 is replaced by 1 before the marking starts, so it does not run with 0; other
    // values stay as they are.
    if (m_combine->value() == 0)
        st.setInteger(m_combine->settingName(), 1);
    runGuarded(m_session, [this] { reg::markFromDialog(m_session, method()); });
    accept();
}

} // namespace osa::ui
