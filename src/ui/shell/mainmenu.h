#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;

namespace osa {
class Session;
}

namespace osa::ui {

// The main menu `navirosa`: a modal window from which every screen is reached. Each button runs,
// as one guarded action, its preparation (pick lists, report dates, table views) and then opens
// its screen modally; buttons whose screens do not exist in this program yet are disabled.
// Captions follow the mode `korosk` (1 fixed assets, 2 a library's books). F11 shows the selected
// table and its current record. Closing the window is the program's orderly end: the settings are
// saved when the organisation has a name.
class MainMenu : public QDialog
{
    Q_OBJECT
public:
    explicit MainMenu(Session &session, QWidget *parent = nullptr);
    ~MainMenu() override;

    // The program file whose date and time the caption shows; the running executable unless set.
    void setProgramFile(const QString &path);
    // The backup offer of the closing step; none until set.
    void setOfferBackup(std::function<void(Session &)> offerBackup) { m_offerBackup = std::move(offerBackup); }

    // The button that opens the screen of that name ("tecaj", "kpl", "osa", "difo", …).
    QPushButton *button(const QString &screen) const;
    QLabel *makerLabel() const { return m_maker; }

    // Captions of the mode now in the settings, and the window title with the program's date.
    void refreshCaptions();

    // Without tables (the database of the folder could not be opened) every button that needs
    // them is disabled; the settings screen stays reachable.
    void setTablesAvailable(bool available);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    struct Entry
    {
        QString screen;         // name of the screen it opens
        QString assetsCaption;  // mode 1
        QString booksCaption;   // mode 2
        std::function<void(Session &)> prepare;
        std::function<void(Session &, QWidget *)> open; // empty: the screen is not part of the program yet
        QPushButton *button = nullptr;
        bool needsTables = true;
        // The part of the preparation that reads or writes the whole register (seconds in a
        // library's) and touches no view of the screens: it runs first, as a job of the window.
        std::function<void(Session &)> work;
    };

    QPushButton *addEntry(Entry entry);
    void run(const Entry &entry);
    void showCurrentRecord();
    void openMakerSite();

    Session &m_session;
    QString m_programFile;
    QList<Entry> m_entries;
    QLabel *m_maker = nullptr;
    std::function<void(Session &)> m_offerBackup;
    bool m_closed = false;
    bool m_tablesAvailable = true;
};

} // namespace osa::ui
