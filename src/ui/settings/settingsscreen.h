#pragma once

#include "common/screen.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace osa::ui {

class OptionGroup;

// The settings screen `difo` ("postavke"), opened from the main menu: five pages, "opcije",
// "veze", "sigurnost", "alati" and "boje". Every field writes its setting at once; the path
// pickers, the colours and the tools save at once as well, the rest is saved when the program
// closes. The choices and text widths come from the one table of what each setting allows
// (settings::settingRule), so the screen offers nothing `osa-cli postavke` would refuse.
// Without tables (a damaged database) the tools are disabled; the other pages work.
class SettingsScreen : public Screen
{
    Q_OBJECT
public:
    SettingsScreen(Session &session, bool tablesAvailable, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *field(const QString &setting) const;
    QPushButton *browseButton(const QString &setting) const;
    QPushButton *swatch(int index) const { return m_swatches.value(index - 1); }
    QPushButton *toolButton(int index) const { return m_tools.value(index); }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *yearClosingButton() const { return m_yearClosing; }
    QPlainTextEdit *log() const { return m_log; }
    QComboBox *labelStock() const { return m_labelStock; }
    OptionGroup *mode() const { return m_mode; }

    // Fields, choices and swatches shown again from the settings.
    void refresh();

protected:
    void activated() override;

private:
    QWidget *buildOptionsPage();
    QWidget *buildLinksPage();
    QWidget *buildSecurityPage();
    QWidget *buildToolsPage();
    QWidget *buildColoursPage();

    QLineEdit *addTextField(const QString &setting);
    void browse(const QString &setting, bool folder, const QString &title);
    void pickColour(int index);
    void applyPreset(int preset);
    void saveColours();
    void paintSwatches();
    void refreshToolCaptions();
    // Runs tool 0–3 of the page "alati" as one user action, the asset being processed shown in
    // the caption, and leaves the caption that tool ends with.
    void runTool(int tool);

    // The restore of a backup from the server.
    void restoreFromServer();

    bool m_tablesAvailable = true;
    QTabWidget *m_pages = nullptr;
    QList<QLineEdit *> m_fields;
    QList<QPushButton *> m_browse;
    QCheckBox *m_sixDigits = nullptr;
    QComboBox *m_labelStock = nullptr;
    OptionGroup *m_mode = nullptr;
    QList<QPushButton *> m_swatches;
    QList<QPushButton *> m_tools;
    QPushButton *m_restore = nullptr;
    QPushButton *m_yearClosing = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QWidget *m_coloursPage = nullptr;
};

// The main menu's "postavke": opens `difo` modally; control returns when it closes.
void openSettingsScreen(Session &session, QWidget *parent, bool tablesAvailable);

} // namespace osa::ui
