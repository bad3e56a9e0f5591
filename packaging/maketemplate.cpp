// Writes the program's own spreadsheet template (the header row of the export) to the path given,
// at build time, for the data folder the program ships.
#include "register/libusoftexport.h"
#include "register/xlsxsheet.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("Uporaba: osa-make-template DATOTEKA.xlsx\n", stderr);
        return 1;
    }
    const QString path = QFile::decodeName(argv[1]);
    QString error;
    if (!osa::reg::writeTemplateWorkbook(path, osa::reg::libusoftColumnCaptions(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
