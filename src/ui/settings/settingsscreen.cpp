/*
 * Puts the program's settings on a tabbed screen where they are changed in place. The session's
 * settings are the shared state: widgets write into them as the user edits, and refresh(),
 * paintSwatches() and refreshToolCaptions() copy them back to the screen. Each text field has its
 * setting's name as object name, and that name is the key for writing, reloading and finding it.
 * Path picks and colour changes are also saved at once, while the data tools run as jobs that
 * report through the window caption. All pages have to be built before the first refresh(), which
 * uses their widgets unchecked.
 */
#include "settings/settingsscreen.h"
#include "settings/backupwindow.h"
#include "settings/yearclosingscreen.h"

#include "common/optiongroup.h"
#include "common/plainlabel.h"
#include "session/session.h"
#include "common/jobrunner.h"
#include "settings/datatools.h"
#include "settings/kunaconversion.h"
#include "settings/settingchoices.h"
#include "shell/closing.h"
#include "shell/colours.h"
#include "store/storedtext.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace osa::ui {

namespace {

// The five paths of the page "veze": setting, caption, whether the picker asks for a folder.
struct PathField
{
    // Also the object name of the text field and, with "_browse" added, of its button.
    const char *setting;
    // Read as UTF-8 because of letters such as "ž"; it serves both as the row's label and as the
    // picker's title.
    const char *caption;
    // True opens the folder picker, false the file picker with programFilter().
    bool folder;
};
// The order here is the order of the rows; buildLinksPage() makes a label, a field and a picker
// for each entry.
const PathField PathFields[] = {
    {"korputtrv", "put do programa knjiženje:", true},
    {"korputtp", "tekst procesor:", false},
    {"korputtk", "tablični kalkulator:", false},
    {"korputkmeleon", "k-meleon", false},
    {"korputfirefox", "firefox:", false},
};

// What the program picker offers: the platform's program files.
QString programFilter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("programi (*.exe)");
#else
    // Programs have no common extension here, so the filter lets every file through.
    return QStringLiteral("programi (*)");
#endif
}

// The three numbers are filled in turn, so a colour of 255, 128, 0 gives "rgb(255, 128, 0)". The
// border is fixed, which keeps a swatch visible on a background of its own colour.
QString swatchStyle(shell::Rgb c)
{
    return QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); border: 1px solid #404040; }")
        .arg(c.r)
        .arg(c.g)
        .arg(c.b);
}

} // namespace

// m_tablesAvailable has to be set before the body runs, because buildToolsPage() reads it to
// enable or disable its buttons.
SettingsScreen::SettingsScreen(Session &session, bool tablesAvailable, QWidget *parent)
    : Screen(session, QStringLiteral("difo"), QStringLiteral("postavke"), parent), m_tablesAvailable(tablesAvailable)
{
    setPlacement(Placement::RightEdge);
    setSizeGripEnabled(true);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("stranice"));
    m_pages->addTab(buildOptionsPage(), QStringLiteral("opcije"));
    m_pages->addTab(buildLinksPage(), QStringLiteral("veze"));
    m_pages->addTab(buildSecurityPage(), QStringLiteral("sigurnost"));
    m_pages->addTab(buildToolsPage(), QStringLiteral("alati"));
    // The page is kept so that the handler below can recognise it by pointer, whatever its
    // position among the tabs.
    m_pages->addTab(m_coloursPage = buildColoursPage(), QStringLiteral("boje"));
    contentLayout()->addWidget(m_pages);
    // Connected after the tabs are added, so adding the first one does not call it. The swatches
    // are painted anew on each switch to the colours page and so show the settings as they are
    // then.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (m_pages->currentWidget() == m_coloursPage)
            paintSwatches();
    });
    resize(620, 460);
    refresh();
}

// Creates the field empty; refresh() gives it its value. Being in m_fields is what makes refresh()
// and field() see it.
QLineEdit *SettingsScreen::addTextField(const QString &setting)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(setting);
    // Without a rule, or with a maxLength of 0, the field keeps QLineEdit's own limit.
    if (const settings::SettingRule *rule = settings::settingRule(setting); rule && rule->maxLength > 0)
        edit->setMaxLength(rule->maxLength);
    // textEdited comes only from the user's editing, not from setText(), so refresh() and browse()
    // can fill the field without writing the setting back.
    connect(edit, &QLineEdit::textEdited, this,
            [this, setting](const QString &text) { session().settings().setText(setting, text); });
    m_fields << edit;
    return edit;
}

QWidget *SettingsScreen::buildOptionsPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("naziv:"), addTextField(QStringLiteral("korime1")));
    form->addRow(QStringLiteral("adresa:"), addTextField(QStringLiteral("korime2")));
    form->addRow(QStringLiteral("OIB:"), addTextField(QStringLiteral("koroib")));

    m_sixDigits = new QCheckBox(QStringLiteral("šesteroznamenkaste šifre osa"), page);
    m_sixDigits->setObjectName(QStringLiteral("korsosa6"));
    // Unlike textEdited, toggled also fires when code changes the box, which is why refresh()
    // blocks its signals.
    connect(m_sixDigits, &QCheckBox::toggled, this,
            [this](bool on) { session().settings().setFlag(QStringLiteral("korsosa6"), on); });
    form->addRow(m_sixDigits);

    m_labelStock = new QComboBox(page);
    m_labelStock->setObjectName(QStringLiteral("korbro"));
    const QList<settings::SettingChoice> stocks = settings::settingChoices(QStringLiteral("korbro"));
    // Each item carries the value to store as its data; the position in the list is not what gets
    // saved.
    for (const settings::SettingChoice &c : stocks)
        m_labelStock->addItem(c.caption, c.value);
    // activated comes only from a choice by the user, so setCurrentIndex() in refresh() writes
    // nothing.
    connect(m_labelStock, &QComboBox::activated, this, [this](int index) {
        session().settings().setInteger(QStringLiteral("korbro"), m_labelStock->itemData(index).toInt());
    });
    form->addRow(QStringLiteral("ispis naljepnica na:"), m_labelStock);

    form->addRow(QStringLiteral("predefinirani račun izvora financiranja:"), addTextField(QStringLiteral("korkontoizvor")));

    QStringList modes;
    for (const settings::SettingChoice &c : settings::settingChoices(QStringLiteral("korosk")))
        modes << c.caption;
    m_mode = new OptionGroup(session().settings(), QStringLiteral("korosk"), modes, page);
    // The caption of the first tool depends on booksMode(), so the captions are set again after a
    // choice.
    connect(m_mode, &OptionGroup::chosen, this, [this](int) { refreshToolCaptions(); });
    form->addRow(m_mode);
    return page;
}

QWidget *SettingsScreen::buildLinksPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (const PathField &p : PathFields) {
        const QString setting = QString::fromLatin1(p.setting);
        const QString caption = QString::fromUtf8(p.caption);
        grid->addWidget(plainLabel(caption, page), row, 0);
        grid->addWidget(addTextField(setting), row, 1);
        // The lambda copies the setting, the folder flag and the caption, because the loop's
        // locals are gone by the time the button is clicked.
        auto *button = makeButton(QStringLiteral("browse"), [this, setting, folder = p.folder, caption] {
            browse(setting, folder, caption);
        });
        button->setObjectName(setting + QStringLiteral("_browse"));
        m_browse << button;
        grid->addWidget(button, row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // After the loop `row` is one past the last path: five entries fill rows 0 to 4, and the empty
    // row 5 takes the spare height.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *SettingsScreen::buildSecurityPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_restore = makeButton(QStringLiteral("učitavanje podataka sa Orvelant servera"), [this] { restoreFromServer(); });
    m_restore->setObjectName(QStringLiteral("ucitavanje"));
    layout->addWidget(m_restore);

    // The backup server and the two passwords: settings rather than constants in the program. The
    // passwords are never shown.
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("adresa servera (https://…):"), addTextField(QStringLiteral("korazpurl")));
    form->addRow(QStringLiteral("domena korisnika:"), addTextField(QStringLiteral("korazpdomena")));
    QLineEdit *uploadPassword = addTextField(QStringLiteral("korazplozinka"));
    uploadPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("lozinka za slanje:"), uploadPassword);
    QLineEdit *archivePassword = addTextField(QStringLiteral("korziplozinka"));
    archivePassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("lozinka arhive:"), archivePassword);
    form->addRow(QStringLiteral("vlastiti CA certifikat (datoteka):"), addTextField(QStringLiteral("korazpca")));
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QWidget *SettingsScreen::buildToolsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // The position is the tool's number, shared with runTool(), toolButton() and
    // refreshToolCaptions(); reordering one of them means reordering all. The buttons get their
    // captions only from refreshToolCaptions() at the end.
    const char *names[] = {"provjeralokacija", "generiranjebrojeva", "provjerabrojeva", "kuneueure"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(page);
        button->setObjectName(QString::fromLatin1(names[i]));
        // Push buttons in a dialog are auto-default, so Enter in another field could press one; a
        // data tool must start only from its own button.
        button->setAutoDefault(false);
        button->setEnabled(m_tablesAvailable);
        connect(button, &QPushButton::clicked, this, [this, i] { runTool(i); });
        m_tools << button;
        layout->addWidget(button);
    }
    m_yearClosing = new QPushButton(QStringLiteral("zaključavanje godine"), page);
    m_yearClosing->setObjectName(QStringLiteral("zakljucavanjegodine"));
    m_yearClosing->setAutoDefault(false);
    m_yearClosing->setEnabled(m_tablesAvailable);
    connect(m_yearClosing, &QPushButton::clicked, this, [this] {
        YearClosingScreen screen(session(), this);
        screen.exec();
    });
    layout->addWidget(m_yearClosing);
    m_log = new QPlainTextEdit(page);
    m_log->setObjectName(QStringLiteral("tekst"));
    m_log->setReadOnly(true);
    layout->addWidget(m_log, 1);
    refreshToolCaptions();
    return page;
}

void SettingsScreen::runTool(int tool)
{
    // The code a tool reports goes, trimmed, to the job control; display.follow below then puts
    // the state's label in the caption.
    const settings::Progress progress = [](const QString &code) { JobControl::progress(code.trimmed()); };
    // Declared outside the job so that the conversion's result can still be read after runJob()
    // has returned.
    settings::ConversionResult converted;
    // The caption shows the code the tool works on.
    JobDisplay display{QStringLiteral("alatposao"), QStringLiteral("rad na podacima, pričekajte..."), true, {}};
    display.follow = [this](const JobControl::State &state) { setWindowTitle(state.label); };
    runAction([&] {
        runJob(session(), display, this, [&] {
        switch (tool) {
        case 0:
            settings::checkLocations(session(), progress);
            break;
        case 1:
            settings::generateAllNumbers(session(), progress);
            break;
        case 2:
            settings::checkNumbers(session(), progress);
            break;
        default:
            converted = settings::runKunaConversion(session(), progress);
            break;
        }
        });
    });
    // The caption each tool leaves, whether it finished or failed.
    if (tool == 1) {
        setWindowTitle(QStringLiteral("Postavke"));
    } else if (tool < 3) {
        // Tool 1 was handled above, so this branch is for tools 0 and 2, the two checks; they
        // leave an empty caption.
        setWindowTitle(QString());
    } else if (converted.done) {
        // The same log is shown twice: one entry per line in the text box, and joined by spaces in
        // the caption, which has a single line.
        m_log->setPlainText(converted.log.join(QLatin1Char('\n')));
        setWindowTitle(converted.log.join(QLatin1Char(' ')));
        // Reloads the widgets from the settings after the conversion. refresh() does not touch the
        // window caption, so the log stays there.
        refresh();
    } else {
        setWindowTitle(QStringLiteral("postavke"));
    }
}

QWidget *SettingsScreen::buildColoursPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    const char *captions[] = {"podloga 1:", "podloga 2:", "podloga 3:", "sjenčanje:"};
    // Colours are numbered from 1 but arrays, rows and m_swatches from 0: colour 4 has
    // captions[3], row 3 and m_swatches[3].
    for (int i = 1; i <= 4; ++i) {
        grid->addWidget(plainLabel(QString::fromUtf8(captions[i - 1]), page), i - 1, 0);
        auto *swatch = new QPushButton(page);
        swatch->setObjectName(shell::colourName(i));
        swatch->setAutoDefault(false);
        swatch->setMinimumSize(120, 28);
        swatch->setToolTip(QStringLiteral("promijeni boju"));
        connect(swatch, &QPushButton::clicked, this, [this, i] { pickColour(i); });
        m_swatches << swatch;
        grid->addWidget(swatch, i - 1, 1);
    }
    // The third column is empty and takes the spare width, so the swatches stay beside their
    // captions.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto *presets = new QGridLayout;
    const QList<shell::ColourPreset> &all = shell::colourPresets();
    for (int p = 0; p < all.size(); ++p) {
        auto *button = new QPushButton(all.at(p).name, page);
        button->setObjectName(all.at(p).name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, p] { applyPreset(p); });
        // Three presets to a row: the preset with index 4 lands in row 1, column 1, the middle of
        // the second row.
        presets->addWidget(button, p / 3, p % 3);
    }
    layout->addLayout(presets);
    layout->addStretch(1);
    return page;
}

// Finds only settings made through addTextField(). A name shown by another widget, such as
// korsosa6 with its check box, gives null, so callers have to test the result.
QLineEdit *SettingsScreen::field(const QString &setting) const
{
    for (QLineEdit *e : m_fields)
        if (e->objectName() == setting)
            return e;
    return nullptr;
}

// Takes the plain setting name and adds the suffix itself: "korputtp" finds the button
// "korputtp_browse". Null when the setting has no picker.
QPushButton *SettingsScreen::browseButton(const QString &setting) const
{
    for (QPushButton *b : m_browse)
        if (b->objectName() == setting + QStringLiteral("_browse"))
            return b;
    return nullptr;
}

void SettingsScreen::refresh()
{
    const store::Settings &s = session().settings();
    // The object name is the key of the setting. Trailing blanks are cut for display only; the
    // stored text stays as it is until the user edits the field.
    for (QLineEdit *e : std::as_const(m_fields))
        e->setText(store::rightTrimmed(s.text(e->objectName())));
    // Without the blocker, setChecked() would fire toggled and write the flag back while it is
    // being read. It lasts to the end of the function but silences this box alone.
    const QSignalBlocker block(m_sixDigits);
    m_sixDigits->setChecked(s.flag(QStringLiteral("korsosa6")));
    // findData() returns -1 for a stored value that is not among the choices, and the box then
    // shows no selection.
    m_labelStock->setCurrentIndex(m_labelStock->findData(s.integer(QStringLiteral("korbro"))));
    // A stored value without an option of its own gives null, and the selection is left as it was.
    if (QRadioButton *option = m_mode->option(s.integer(QStringLiteral("korosk"))))
        option->setChecked(true);
    refreshToolCaptions();
    paintSwatches();
}

// Renews the tool captions only; the fields, choices and swatches are left to refresh().
void SettingsScreen::activated()
{
    refreshToolCaptions();
}

void SettingsScreen::refreshToolCaptions()
{
    // The options page, whose mode choice calls this, is built before the tools page. Until all
    // four buttons exist the indexing below would run past the list.
    if (m_tools.size() < 4)
        return;
    m_tools[0]->setText(session().booksMode() ? QStringLiteral("provjera stanja po piscima")
                                              : QStringLiteral("provjera stanja po lokacijama"));
    m_tools[1]->setText(QStringLiteral("generiranje inventurnih brojeva"));
    m_tools[2]->setText(QStringLiteral("provjera stanja po inventurnim brojevima"));
    m_tools[3]->setText(QStringLiteral("kn >>> €"));
}

// An empty answer from the picker means nothing was chosen and leaves the setting and its field
// alone. The present value, trimmed, is passed to the picker with the title.
void SettingsScreen::browse(const QString &setting, bool folder, const QString &title)
{
    const QString current = session().settings().text(setting).trimmed();
    const QString chosen = folder ? session().prompter().pickFolder(title, current)
                                  : session().prompter().pickFile(title, current, programFilter(), false);
    if (!chosen.isEmpty()) {
        // Qt's pickers use forward slashes; on Windows C:/Apps/x.exe is stored as C:\Apps\x.exe.
        session().settings().setText(setting, QDir::toNativeSeparators(chosen));
        // The field is filled from the setting rather than from `chosen`, so it shows what was
        // really stored.
        if (QLineEdit *edit = field(setting))
            edit->setText(session().settings().text(setting));
    }
    // Chosen or not, every setting is saved now.
    shell::saveSettingsNow(session());
}

// `index` counts from 1, as in buildColoursPage(). Cancelling, or an invalid colour, returns
// before the settings, the swatches or the saved colours are touched.
void SettingsScreen::pickColour(int index)
{
    const shell::Rgb now = shell::colour(session().settings(), index);
    QColorDialog dialog(QColor(now.r, now.g, now.b), this);
    dialog.setObjectName(QStringLiteral("boja"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    shell::setColour(session().settings(), index, {chosen.red(), chosen.green(), chosen.blue()});
    paintSwatches();
    saveColours();
}

// Replaces all four colours, then paints and saves once for the whole set. `preset` must be a
// valid position in colourPresets(), as at() does not accept any other; colour i comes from
// p.colours[i - 1].
void SettingsScreen::applyPreset(int preset)
{
    const shell::ColourPreset &p = shell::colourPresets().at(preset);
    for (int i = 1; i <= 4; ++i)
        shell::setColour(session().settings(), i, p.colours[i - 1]);
    paintSwatches();
    saveColours();
}

// The new colours are already in the settings and on the swatches when this runs. A failed save is
// reported but not undone, so they stay in use in the session.
void SettingsScreen::saveColours()
{
    const store::MemWriteResult saved = shell::saveColours(session());
    if (!saved.ok)
        session().prompter().inform(QStringLiteral("OSA"), saved.error, MessageIcon::Stop);
}

// Bounded by the swatches that exist, so it does nothing before the colours page is built.
void SettingsScreen::paintSwatches()
{
    for (int i = 1; i <= m_swatches.size(); ++i)
        m_swatches[i - 1]->setStyleSheet(swatchStyle(shell::colour(session().settings(), i)));
}

void SettingsScreen::restoreFromServer()
{
    // The full qualification is needed: inside the class the bare name finds this member, which
    // takes no arguments. The function called may close this screen before it returns.
    osa::ui::restoreFromServer(session(), this);
}

// `tablesAvailable` is read once, while the screen is built, and the screen lives only for this
// call. If the restore closes it, exec() ends and control goes back to the caller.
void openSettingsScreen(Session &session, QWidget *parent, bool tablesAvailable)
{
    SettingsScreen screen(session, tablesAvailable, parent);
    screen.exec();
}

} // namespace osa::ui
