/*
 * Turns the HTML folder listing of the backup server into the archives a user can pick.
 * parseListing reads table rows into name and size texts, osaArchives keeps the names that carry
 * the program's mark and a valid stamp and sorts them, and restoreRows formats the result for the
 * pick dialog. The texts come from the server, so names are checked before they can become file
 * names and sizes before they become numbers.
 */
#include "settings/serverlisting.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace osa::settings {

namespace {

struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct ContextFree
{
    void operator()(xmlXPathContext *c) const { xmlXPathFreeContext(c); }
};
struct ObjectFree
{
    void operator()(xmlXPathObject *o) const { xmlXPathFreeObject(o); }
};

QString contentOf(xmlNode *node)
{
    xmlChar *text = xmlNodeGetContent(node);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return out;
}

// The nodes `path` selects below `node`.
QList<xmlNode *> select(xmlXPathContext *context, xmlNode *node, const char *path)
{
    // Relative paths such as "./td" start at this node, while "//table" searches from the document
    // root. The returned pointers belong to the document, so they outlive the XPath result but not
    // the document itself.
    context->node = node;
    std::unique_ptr<xmlXPathObject, ObjectFree> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), context));
    QList<xmlNode *> out;
    if (found && found->nodesetval)
        for (int i = 0; i < found->nodesetval->nodeNr; ++i)
            out << found->nodesetval->nodeTab[i];
    return out;
}

// The size text as bytes: "1234", "1.5K", "2M" (a listing rounds sizes).
qint64 sizeValue(const QString &text)
{
    QString t = text.trimmed().toUpper();
    double factor = 1;
    if (t.endsWith(QLatin1Char('K')))
        factor = 1024;
    else if (t.endsWith(QLatin1Char('M')))
        factor = 1024.0 * 1024;
    else if (t.endsWith(QLatin1Char('G')))
        factor = 1024.0 * 1024 * 1024;
    if (factor > 1)
        t.chop(1);
    bool ok = false;
    // The added 0.5 makes the cast at the end round to the nearest byte: "1,5K" loses its K,
    // becomes 1.5, and 1.5 × 1024 + 0.5 = 1536.5 gives 1536. A text such as "-" leaves ok false
    // and yields 0.
    const double bytes = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) * factor + 0.5;
    // The text comes from the server: one that cannot be a file's size (negative, not finite, or
    // beyond 2^62 bytes) is no size at all rather than a conversion out of range.
    if (!ok || !std::isfinite(bytes) || bytes < 0 || bytes > 4.6e18)
        return 0;
    return qint64(bytes);
}

} // namespace

QList<ListedFile> parseListing(const QByteArray &html, QByteArray *xml)
{
    QList<ListedFile> out;
    std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                                        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR
                                                            | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!doc)
        return out;
    if (xml) {
        // libxml2 allocates this buffer; it is copied into xml and must be released with xmlFree.
        xmlChar *text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(doc.get(), &text, &size, "UTF-8", 1);
        *xml = QByteArray(reinterpret_cast<const char *>(text), size);
        xmlFree(text);
    }
    // Declared after doc so that it is destroyed first, as the context points into the document.
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return out;
    // The parser adds no tbody, and a listing may wrap its table: every table row with cells.
    for (xmlNode *row : select(context.get(), xmlDocGetRootElement(doc.get()), "//table//tr[td]")) {
        const QList<xmlNode *> cells = select(context.get(), row, "./td");
        if (cells.isEmpty())
            continue;
        const QList<xmlNode *> links = select(context.get(), cells[0], ".//a");
        ListedFile file;
        file.name = (links.isEmpty() ? contentOf(cells[0]) : contentOf(links[0])).trimmed();
        file.size = cells.size() >= 3 ? contentOf(cells[2]).trimmed() : QString();
        out << file;
    }
    return out;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
           && !name.contains(QChar(0));
}

QList<ServerArchive> osaArchives(const QList<ListedFile> &files)
{
    QList<ServerArchive> out;
    for (const ListedFile &file : files) {
        const QString &name = file.name;
        // The length test keeps both offsets below from going negative. In
        // "x_OSA_20230102_140509.zip" the last 19 characters start with 20230102 and the last 10
        // with 140509.
        if (!name.toUpper().contains(QLatin1String("_OSA_")) || name.size() < 19 || !isPlainFileName(name))
            continue;
        const QDate date = QDate::fromString(name.mid(name.size() - 19, 8), QStringLiteral("yyyyMMdd"));
        const QTime time = QTime::fromString(name.mid(name.size() - 10, 6), QStringLiteral("HHmmss"));
        if (!date.isValid() || !time.isValid())
            continue;
        out << ServerArchive{name, file.size, QDateTime(date, time)};
    }
    // Archives with equal stamps keep the listing's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const ServerArchive &a, const ServerArchive &b) { return a.stamp > b.stamp; });
    return out;
}

PickList restoreRows(const QList<ServerArchive> &archives)
{
    PickList rows;
    for (const ServerArchive &a : archives) {
        const QString date = a.stamp.date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString when = date + QLatin1Char(' ') + a.stamp.time().toString(QStringLiteral("HH:mm:ss"));
        const QString text = when + QLatin1Char(' ') + a.size.rightJustified(10) + QLatin1Char(' ')
                             + a.name.left(a.name.size() - 20);
        // Cutting 20 characters, one more than the stamp and extension, also drops the separator:
        // "x_OSA_20230102_140509.zip" shows as "x_OSA". The key stays the full name, by which
        // restoreFromServer finds the archive again.
        rows << PickRow{text, a.name, {QString::number(sizeValue(a.size)), date, when}};
    }
    return rows;
}

} // namespace osa::settings
