/*
 * Lets the user pick one row from a list, optionally narrowed by a typed filter. The constructor
 * copies the request, fills a PickListModel from it and sizes the window to its texts. The OK
 * button and a closing double-click both end in choose(), which stores the current row in m_result
 * and accepts. Callers run the dialog and then read that stored choice. Row numbers refer to the
 * rows shown at that moment, so after filtering they count within the filtered list.
 */
#include "common/pickdialog.h"

#include "common/colours.h"
#include "common/picklistmodel.h"
#include "common/plainlabel.h"
#include "common/windowplace.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

namespace osa::ui {

PickDialog::PickDialog(const PickRequest &request, const store::Settings *settings, QWidget *parent)
    : QDialog(parent), m_request(request)
{
    setObjectName(request.name.isEmpty() ? QStringLiteral("izbor") : request.name);
    setWindowTitle(request.caption.isEmpty() ? QStringLiteral("izbor") : request.caption);
    setModal(true);
    if (settings)
        paintBackground(this, *settings, Shade::Boja1);

    auto *root = new QVBoxLayout(this);
    if (m_request.filter) {
        auto *row = new QHBoxLayout;
        auto *label = plainLabel(QStringLiteral("PRONADI:"), this);
        m_filter = new QLineEdit(m_request.filterText, this);
        label->setBuddy(m_filter);
        row->addWidget(label);
        row->addWidget(m_filter, 1);
        root->addLayout(row);
        // textEdited comes only from the user's typing, so the initial filter text does not run
        // the filter: the request's rows are shown as given.
        connect(m_filter, &QLineEdit::textEdited, this, &PickDialog::filterEdited);
    }

    m_model = new PickListModel(m_request.columnLabels, this);
    m_model->setRows(m_request.rows);
    m_list = new QTreeView(this);
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    // Lets the view measure one row instead of all, which keeps long lists quick; it holds only
    // while the rows are equally high.
    m_list->setUniformRowHeights(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderHidden(m_request.columnLabels.isEmpty());
    m_list->header()->setStretchLastSection(true);
    root->addWidget(m_list, 1);
    connect(m_list, &QTreeView::doubleClicked, this, &PickDialog::rowActivated);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &PickDialog::choose);
    if (m_request.cancelButton) {
        m_cancel = new QPushButton(QStringLiteral("X"), this);
        // Keeps the button from becoming the default when it has the focus, so Enter still means
        // "OK".
        m_cancel->setAutoDefault(false);
        buttons->addWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    root->addLayout(buttons);

    // Wide enough for the longest text, within most of the screen.
    int widest = 0;
    const QFontMetrics fm = m_list->fontMetrics();
    // Only the first 2000 rows are measured, to bound the time a long list takes to open.
    for (int i = 0; i < qMin<qsizetype>(m_request.rows.size(), 2000); ++i)
        widest = qMax(widest, fm.horizontalAdvance(m_request.rows[i].text));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int columns = 1 + int(m_request.columnLabels.size());
    if (columns > 1)
        m_list->header()->resizeSection(0, qMin(area.width() / 2, widest + 24));
    // With a widest text of 300 px and two extra columns the width asked is 300 + 60 + 220 = 580,
    // kept between 280 and three fifths of the screen. A font 16 px high asks for 20 * 22 = 440 px
    // of height, at most four fifths.
    resize(qBound(280, widest + 60 + (columns - 1) * 110, area.width() * 3 / 5),
           qBound(240, (fm.height() + 4) * 22, area.height() * 4 / 5));

    setCurrentRow(m_request.startRow);
    if (m_filter)
        m_filter->setFocus();
    else
        m_list->setFocus();
}

PickDialog::~PickDialog() = default;

int PickDialog::currentRow() const
{
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

const PickList &PickDialog::rows() const
{
    return m_model->rows();
}

// Rows out of range are clamped: in a list of three, -1 selects row 0 and 10 selects row 2. An
// empty list has nothing to clamp to and is left alone.
void PickDialog::setCurrentRow(int row)
{
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex index = m_model->index(qBound(0, row, m_model->rowCount() - 1), 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

void PickDialog::choose()
{
    // With nothing highlighted, as in a list filtered down to nothing, the dialog still closes but
    // no choice is stored here.
    const int row = currentRow();
    if (row >= 0)
        m_result = PickResult{row, m_model->rows()[row]};
    accept();
}

void PickDialog::rowActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Copied, so the row stays valid whatever the callback does to the list.
    const PickRow row = m_model->rows()[index.row()];
    if (m_request.onDoubleClick) {
        // An exception must not pass through Qt's signal delivery, so it is shown here. The
        // double-click then goes on as usual.
        try {
            m_request.onDoubleClick(row);
        } catch (const std::exception &e) {
            QMessageBox::warning(this, windowTitle(), QString::fromLocal8Bit(e.what()));
        }
    }
    if (m_request.doubleClickCloses) {
        setCurrentRow(index.row());
        choose();
    } else {
        // The dialog stays open with this row as its result; a later "OK" replaces it with the row
        // current then.
        m_result = PickResult{index.row(), row};
    }
}

void PickDialog::filterEdited(const QString &text)
{
    m_model->setRows(m_request.filter(text));
    setCurrentRow(0);
}

void PickDialog::showEvent(QShowEvent *event)
{
    // The base class comes first, because QDialog places itself in its own show event and would
    // undo the position set below.
    QDialog::showEvent(event);
    if (m_request.rightEdge)
        placeAtRightEdge(this);
    else
        centreOnScreen(this);
}

} // namespace osa::ui
