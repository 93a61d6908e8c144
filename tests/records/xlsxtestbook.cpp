#include "xlsxtestbook.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <cmath>

namespace {

QString columnLetter(int column)
{
    return QString(QChar('A' + column));
}

} // namespace

QByteArray XlsxTestBook::part(const QString &name, QString *error) const
{
    QProcess unzip;
    // With -p, unzip writes the bytes of the part alone to standard output, ready for the XML
    // reader.
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), m_path, name });
    if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0) {
        *error = QStringLiteral("unzip %1 %2 failed: %3")
                     .arg(m_path, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return unzip.readAllStandardOutput();
}

bool XlsxTestBook::open(const QString &path, QString *error)
{
    m_path = path;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-Z1"), path });
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0) {
        *error = QStringLiteral("not a zip: ") + path;
        return false;
    }
    m_parts = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return loadStyles(error);
}

int XlsxTestBook::sheetCount() const
{
    return int(m_parts.filter(QStringLiteral("xl/worksheets/sheet")).size());
}

bool XlsxTestBook::loadStyles(QString *error)
{
    QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml"), error));
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            m_customFormats.insert(xml.attributes().value("numFmtId").toInt(),
                xml.attributes().value("formatCode").toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            // Only xf elements inside cellXfs count, because cellStyleXfs holds xf elements too; a
            // cell's style number is a position in this list.
            inCellFormats = xml.isStartElement();
        } else if (inCellFormats && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            m_styleFormats.append(xml.attributes().value("numFmtId").toInt());
        }
    }
    return !xml.hasError() && error->isEmpty();
}

bool XlsxTestBook::loadSheet(int number, QString *error)
{
    m_cells.clear();
    m_columns.clear();
    m_rowCount = m_lastRow = 0;
    m_frozenAt.clear();
    m_autoFilter.clear();
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(number), error));
    QString reference;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("col")) {
            m_columns.append({ attributes.value("min").toInt(), attributes.value("max").toInt(),
                attributes.value("width").toDouble(), attributes.value("style").toInt() });
        } else if (xml.name() == QLatin1String("pane")) {
            if (attributes.value("state") == QLatin1String("frozen"))
                m_frozenAt = attributes.value("topLeftCell").toString();
        } else if (xml.name() == QLatin1String("autoFilter")) {
            m_autoFilter = attributes.value("ref").toString();
        } else if (xml.name() == QLatin1String("row")) {
            ++m_rowCount;
            m_lastRow = attributes.value("r").toInt();
        } else if (xml.name() == QLatin1String("c")) {
            reference = attributes.value("r").toString();
            Cell &cell = m_cells[reference];
            cell.type = attributes.hasAttribute("t") ? attributes.value("t").toString()
                                                     : QStringLiteral("n");
            cell.style = attributes.value("s").toInt();
        } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
            m_cells[reference].text = xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return error->isEmpty();
}

QStringList XlsxTestBook::filterNames(QString *error) const
{
    QXmlStreamReader xml(part(QStringLiteral("xl/workbook.xml"), error));
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("definedName")
            && xml.attributes().value("name") == QLatin1String("_xlnm._FilterDatabase"))
            names << xml.readElementText();
    }
    return names;
}

QStringList XlsxTestBook::rowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < 10; ++column)
        texts << m_cells.value(columnLetter(column) + QString::number(row)).text;
    return texts;
}

QString XlsxTestBook::numberFormat(int style) const
{
    const int id = m_styleFormats.value(style);
    if (id == 0)
        return QStringLiteral("General");
    if (id == 49)
        return QStringLiteral("@");
    if (id == 46)
        return QStringLiteral("[h]:mm:ss");
    return m_customFormats.value(id, QStringLiteral("builtin %1").arg(id));
}

// For example, 10.7109375 times 7 rounds to 75 pixels; less 5 of padding, 70 pixels hold 10
// digits.
double XlsxTestBook::widthInCharacters(double storedWidth)
{
    // The standard font's digit is 7 pixels wide and a column adds 5 pixels of padding.
    return (std::round(storedWidth * 7) - 5) / 7;
}
