#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

/// The lines of one INI file held as raw bytes, so that editing one value keeps every other
/// line (comments, garbage, binary bytes) exactly as it was.
class IniDocument {
public:
    static IniDocument fromBytes(const QByteArray &bytes);

    /// Value of the first key named key (any case) in the first section named section.
    std::optional<QString> value(const QString &section, const QString &key) const;

    /// Replaces the first matching key's value, or adds the key and, if needed, the section.
    void setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const;

private:
    enum class Kind { Other, Section, Key };
    struct ParsedLine {
        Kind kind = Kind::Other;
        QString name; // section or key name, trimmed
        QByteArray value; // key value, trimmed
        int equalsAt = -1; // position of "=" in the raw line
    };

    static ParsedLine parse(const QByteArray &raw);
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int lastContentLine(int sectionLine) const;
    QByteArray newLine(const QByteArray &text) const;

    QList<QByteArray> m_lines; // without their "\n"; a "\r" of a CRLF file stays on the line
    bool m_hasBom = false;
    bool m_endsWithNewline = false;
    bool m_crlf = false;
};
