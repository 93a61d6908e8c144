/*
 * Splits INI bytes into raw lines, edits them in place and joins them again. The usual path is
 * fromBytes, then value or setValue calls, then toBytes. Nothing is parsed ahead: each lookup runs
 * parse over the lines anew, findSection first and findKey from the line after it, so an edit has
 * no index to bring up to date. The flags for byte order mark, last newline and CRLF hold what the
 * split lines alone do not tell.
 */
#include "core/inidocument.h"

#include <QStringDecoder>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// QString::fromUtf8 would drop a leading U+FEFF, so a name or value starting with one would
// not read back as it was written.
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// A C-string value ends at its first NUL, as the profile calls hand it over.
QString DecodeValue(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return DecodeText(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    QByteArray body = bytes;
    if (body.startsWith(kUtf8Bom)) {
        doc.m_hasBom = true;
        body.remove(0, kUtf8Bom.size());
    }
    // Splitting empty bytes would give one empty line; with no lines at all, setValue starts a new
    // file without a blank line on top.
    if (body.isEmpty())
        return doc;
    doc.m_lines = body.split('\n');
    // "a\n" splits into "a" and an empty piece; the piece is dropped here and toBytes puts the
    // newline back.
    doc.m_endsWithNewline = body.endsWith('\n');
    if (doc.m_endsWithNewline)
        doc.m_lines.removeLast();
    // The first line alone decides how added lines end; existing lines keep their own "\r" even in
    // a mixed file.
    doc.m_crlf = !doc.m_lines.isEmpty() && doc.m_lines.first().endsWith('\r');
    return doc;
}

IniDocument::ParsedLine IniDocument::parse(const QByteArray &raw)
{
    ParsedLine line;
    const QByteArray text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(';'))
        return line;
    // The last bracket closes the name, so "[a]b]" is section "a]b". A line such as "[a=1" has
    // none and is read as key "[a".
    const int close = text.lastIndexOf(']');
    if (text.startsWith('[') && close > 0) {
        line.kind = Kind::Section;
        line.name = DecodeText(text.mid(1, close - 1).trimmed());
        return line;
    }
    // Searched in the raw line, not in the trimmed text, because setValue cuts the raw line at
    // this position: " Name = x" gives 6.
    line.equalsAt = raw.indexOf('=');
    if (line.equalsAt < 0)
        return line;
    line.name = DecodeText(raw.left(line.equalsAt).trimmed());
    if (line.name.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.value = raw.mid(line.equalsAt + 1).trimmed();
    return line;
}

int IniDocument::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const ParsedLine line = parse(m_lines.at(i));
        if (line.kind == Kind::Section && SameName(line.name, section))
            return i;
    }
    return -1;
}

// The search ends at the next section header, so a later section, even one of the same name, is
// never looked into.
int IniDocument::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const ParsedLine line = parse(m_lines.at(i));
        if (line.kind == Kind::Section)
            return -1;
        if (line.kind == Kind::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

// Finds where a new key goes, ahead of the blank lines that set off the next section: for "[A]",
// "x=1", "", "[B]" it gives 1 and the key is inserted at 2.
int IniDocument::lastContentLine(int sectionLine) const
{
    int last = sectionLine;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (parse(m_lines.at(i)).kind == Kind::Section)
            break;
        if (!m_lines.at(i).trimmed().isEmpty())
            last = i;
    }
    return last;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const int sectionLine = findSection(section);
    const int keyLine = sectionLine < 0 ? -1 : findKey(sectionLine, key);
    if (keyLine < 0)
        return std::nullopt;
    return DecodeValue(parse(m_lines.at(keyLine)).value);
}

QByteArray IniDocument::newLine(const QByteArray &text) const
{
    return m_crlf ? text + '\r' : text;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const int sectionLine = findSection(section);
    const int keyLine = sectionLine < 0 ? -1 : findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key as the file spells it; only the value changes.
        const QByteArray &raw = m_lines.at(keyLine);
        // The head runs through "=", so "Name = old\r" becomes "Name =new\r": blanks after the "="
        // go, those before it stay.
        const QByteArray head = raw.left(parse(raw).equalsAt + 1);
        m_lines[keyLine] = head + value.toUtf8() + (raw.endsWith('\r') ? "\r" : "");
    } else if (sectionLine >= 0) {
        m_lines.insert(lastContentLine(sectionLine) + 1, newLine(entry));
    } else {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(newLine(QByteArray()));
        m_lines.append(newLine('[' + section.toUtf8() + ']'));
        m_lines.append(newLine(entry));
    }
    // Any edit ends the file with a newline, also when only a value was replaced in a file that
    // had none.
    m_endsWithNewline = true;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes = m_hasBom ? kUtf8Bom : QByteArray();
    bytes += m_lines.join('\n');
    if (m_endsWithNewline)
        bytes += '\n';
    return bytes;
}
