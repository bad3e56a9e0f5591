#pragma once

#include <QDate>
#include <QString>

namespace osa::documents {

// The document a line screen works on, as the document register hands it over when it opens one:
// its code, number, date and description, and the date new lines get (the document date to start
// with).
struct OpenDocument
{
    QString codedok;
    qint64 brojtem = 0;
    QDate datumtem;
    QString imetem;
    QDate lineDate;

    // The heading of the line screens: the trimmed description, a blank and the number.
    QString heading() const { return imetem.trimmed() + QLatin1Char(' ') + QString::number(brojtem); }
    // The two-letter kind (`pr`, `ra`, `am`, `in`, `io`) from the end of the trimmed code.
    QString kind() const { return codedok.trimmed().right(2); }
    // A disposal or count kept by inventory number ("*" in position 8 of the code).
    bool byInventoryNumber() const { return codedok.size() >= 8 && codedok.at(7) == QLatin1Char('*'); }
};

// What the document screens hand to each other and keep for the rest of the run.
struct DocumentValues
{
    OpenDocument open;
    // The two texts of the register's search (number, date); they keep their last values.
    QString trazi03;
    QString trazi04;
};

} // namespace osa::documents
