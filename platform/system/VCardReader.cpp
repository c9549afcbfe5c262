/*
 * Turns vCard bytes into Contact records in passes. logicalLines() first undoes the line breaking,
 * then readContacts() parses each joined line into a Property and hands those between BEGIN and
 * END to applyProperty(). Values stay raw bytes until a field needs them. Text is then decoded in
 * a fixed order, transfer encoding, character set and last the backslash escapes, since each step
 * works on the output of the one before. Input that does not parse ends as a literal copy, an
 * empty value or a skipped line, so the caller of readContacts() sees no error.
 */
#include "platform/system/VCardReader.h"

#include <QStringDecoder>

namespace {

struct Parameter
{
    QByteArray name; // upper case; empty for a bare 2.1 type such as "WORK"
    QByteArray value;
};

struct Property
{
    QByteArray name; // upper case, group removed
    QList<Parameter> parameters;
    QByteArray value;

    // The first match wins when a parameter is repeated. `wanted` must be upper case because
    // parseProperty() stores names that way. An absent parameter and an empty one give the same
    // result.
    QByteArray parameter(const QByteArray &wanted) const
    {
        for (const Parameter &parameter : parameters) {
            if (parameter.name == wanted)
                return parameter.value;
        }
        return {};
    }

    // Bare values keep the case they were written in, hence the toUpper() on this side of the
    // comparison; `wanted` must already be upper case.
    bool hasBareParameter(const QByteArray &wanted) const
    {
        for (const Parameter &parameter : parameters) {
            if (parameter.name.isEmpty() && parameter.value.toUpper() == wanted)
                return true;
        }
        return false;
    }

    // A named ENCODING wins over the bare forms: "PHOTO;ENCODING=b" gives "B",
    // "NOTE;quoted-printable" gives "QUOTED-PRINTABLE". The result is upper case or empty, so
    // callers can compare it directly.
    QByteArray encoding() const
    {
        const QByteArray encoding = parameter("ENCODING").toUpper();
        if (!encoding.isEmpty())
            return encoding;
        if (hasBareParameter("QUOTED-PRINTABLE"))
            return "QUOTED-PRINTABLE";
        if (hasBareParameter("BASE64"))
            return "BASE64";
        return {};
    }

    bool isQuotedPrintable() const { return encoding() == "QUOTED-PRINTABLE"; }
    bool isBase64() const
    {
        const QByteArray encoding = this->encoding();
        return encoding == "B" || encoding == "BASE64";
    }
};

// Splits at CR LF, a lone CR or a lone LF. Empty lines in between are kept, because logicalLines()
// ends a picture at them, but a break at the very end adds no line: "a\r\n\nb\n" gives "a", "" and
// "b".
QList<QByteArray> physicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        // Without this step the LF of a CR LF pair would count as a second break and put an empty
        // line after every line.
        if (c == '\r' && i + 1 < size && data.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(data.mid(start));
    return lines;
}

// The part before the first colon that is not inside double quotes; -1 without one.
qsizetype valueSeparator(const QByteArray &line)
{
    // In TEL;X="a:b":123 the colon at 8 lies inside quotes, so the answer is 11.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

// An empty line does not count as base64, which is how a blank line after a picture ends its
// continuation in logicalLines().
bool isBase64Text(const QByteArray &line)
{
    if (line.isEmpty())
        return false;
    for (const char c : line) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t';
        if (!ok)
            return false;
    }
    return true;
}

// The quotes stay in the parts; parseProperty() strips them from parameter values. Even empty text
// gives one part, so the result has a first element.
QList<QByteArray> splitUnquoted(const QByteArray &text, char separator)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

std::optional<Property> parseProperty(const QByteArray &line)
{
    const qsizetype colon = valueSeparator(line);
    // Covers a missing colon (-1) as well as a line that starts with one (0) and so has no name.
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArray> head = splitUnquoted(line.left(colon), ';');
    Property property;
    QByteArray name = head.first().trimmed().toUpper();
    // Drops the group in front of the name: "ITEM1.TEL" has its dot at 5 and becomes "TEL".
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        return std::nullopt;
    property.name = name;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray &text = head.at(i);
        const qsizetype equals = text.indexOf('=');
        if (equals < 0) {
            property.parameters.append({QByteArray(), text.trimmed()});
            continue;
        }
        QByteArray value = text.mid(equals + 1).trimmed();
        // The size check keeps a lone quote from being taken for both the opening and the closing
        // one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        property.parameters.append({text.left(equals).trimmed().toUpper(), value});
    }
    property.value = line.mid(colon + 1);
    return property;
}

// Logical lines: folded lines joined, quoted-printable soft breaks joined, and the unindented
// base64 continuation lines that some 2.1 writers leave joined to their picture.
QList<QByteArray> logicalLines(const QByteArray &data)
{
    const QList<QByteArray> lines = physicalLines(data);
    QList<QByteArray> result;
    bool inBase64 = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // Only the one blank that marks the fold is removed; further blanks belong to the value.
        // Indented picture lines are joined here too and leave inBase64 set, so unindented ones
        // may still follow.
        if (!result.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            result.last().append(line.mid(1));
            continue;
        }
        if (inBase64 && valueSeparator(line) < 0 && isBase64Text(line)) {
            result.last().append(line);
            continue;
        }
        inBase64 = false;
        if (line.isEmpty())
            continue;
        QByteArray logical = line;
        // Parsed here only to learn the encoding; readContacts() parses the line again once it is
        // joined.
        std::optional<Property> property = parseProperty(logical);
        if (property && property->isQuotedPrintable()) {
            // The trailing "=" goes and the next physical line is added unchanged, so "ab=" and
            // "cd" become "abcd". Advancing i keeps the outer loop from reading that line as a
            // property. On the last line of the data the "=" stays in the value.
            while (logical.endsWith('=') && i + 1 < lines.size()) {
                logical.chop(1);
                logical.append(lines.at(++i));
            }
        }
        if (property && property->isBase64())
            inBase64 = true;
        result.append(logical);
    }
    return result;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each "=" with two hex digits becomes one byte: "=C3" gives 12 * 16 + 3 = 195. An "=" without two
// digits after it is copied as it stands. The result is bytes, not text, since one character may
// span several of them.
QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=' && i + 2 < text.size()) {
            const int high = hexDigit(text.at(i + 1));
            const int low = hexDigit(text.at(i + 2));
            if (high >= 0 && low >= 0) {
                bytes.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.append(c);
    }
    return bytes;
}

QByteArray decodeBase64(QByteArray text)
{
    // Blanks can get in with continuation lines, as isBase64Text() accepts them.
    text.replace(' ', QByteArray()).replace('\t', QByteArray());
    return QByteArray::fromBase64(text);
}

// The value's bytes after its transfer encoding.
QByteArray rawValue(const Property &property)
{
    if (property.isQuotedPrintable())
        return decodeQuotedPrintable(property.value);
    if (property.isBase64())
        return decodeBase64(property.value);
    return property.value;
}

// An absent charset, or one that QStringDecoder does not know, falls back to UTF-8.
QString decodeText(const QByteArray &bytes, const QByteArray &charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// Text with the vCard escapes resolved (\n, \, \; \\).
QString unescape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // Consuming both characters at once keeps an escaped backslash from starting another
            // escape. A backslash at the very end has no partner and is kept.
            const QChar next = text.at(++i);
            result.append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(u'\n')
                                                                               : next);
            continue;
        }
        result.append(c);
    }
    return result;
}

// The components of a structured value, split at separators that are not escaped.
QStringList structuredComponents(const QString &text)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // The backslash is copied along with its partner because unescape() still has to see
            // the pair. "Doe\;Roe;Ann" thus gives "Doe;Roe" and "Ann".
            current.append(c);
            current.append(text.at(++i));
        } else if (c == QLatin1Char(';')) {
            parts.append(unescape(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(unescape(current));
    return parts;
}

QString textValue(const Property &property)
{
    return decodeText(rawValue(property), property.parameter("CHARSET"));
}

// Collects the types in the order written, from TYPE and from bare parameters that are not
// encodings, and answers the first one left after the generic ones are removed. "TYPE=VOICE,CELL"
// gives "cell"; "TYPE=pref" gives an empty label.
QString typeLabel(const Property &property)
{
    QStringList types;
    for (const Parameter &parameter : property.parameters) {
        if (parameter.name == "TYPE"
            || (parameter.name.isEmpty() && parameter.value.toUpper() != "QUOTED-PRINTABLE"
                && parameter.value.toUpper() != "BASE64")) {
            for (const QByteArray &type : parameter.value.split(','))
                types.append(QString::fromUtf8(type).trimmed().toLower());
        }
    }
    types.removeAll(QStringLiteral("pref"));
    types.removeAll(QStringLiteral("internet"));
    types.removeAll(QStringLiteral("voice"));
    types.removeAll(QString());
    return types.value(0);
}

// Returns empty data for a picture that is too large, a data URI without a comma or any other
// plain value, so applyProperty() can still take a later PHOTO.
QByteArray pictureData(const Property &property)
{
    QByteArray bytes;
    const QByteArray value = property.value.trimmed();
    if (property.isBase64() || property.isQuotedPrintable()) {
        bytes = rawValue(property);
    } else if (value.startsWith("data:")) {
        // A data URI (vCard 4.0); any other URI would have to be fetched and is ignored.
        const qsizetype comma = value.indexOf(',');
        if (comma < 0)
            return {};
        const QByteArray header = value.left(comma);
        const QByteArray payload = value.mid(comma + 1);
        bytes = header.endsWith(";base64") ? decodeBase64(payload)
                                           : QByteArray::fromPercentEncoding(payload);
    }
    // Measured after decoding, as the encoded text is longer than the picture; a picture of
    // exactly the limit is kept.
    if (bytes.size() > VCardReader::MaximumPictureBytes)
        return {};
    return bytes;
}

// Repeated properties differ in effect: a later UID, N or FN replaces the earlier one, TEL and
// EMAIL add entries, and PHOTO keeps the first picture that gave data. Other names are ignored.
void applyProperty(Contact &contact, const Property &property)
{
    const QByteArray &name = property.name;
    if (name == "UID") {
        contact.identifier = unescape(textValue(property)).trimmed();
    } else if (name == "N") {
        // Split before the escapes are resolved, or an escaped semicolon would look like a
        // separator. value() gives an empty string for components the card leaves out.
        const QStringList parts = structuredComponents(textValue(property));
        contact.familyName = parts.value(0).trimmed();
        contact.givenName = parts.value(1).trimmed();
        contact.middleName = parts.value(2).trimmed();
    } else if (name == "FN") {
        contact.formattedName = unescape(textValue(property)).trimmed();
    } else if (name == "TEL") {
        QString number = unescape(textValue(property)).trimmed();
        if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            number = number.mid(4);
        if (!number.isEmpty())
            contact.phoneNumbers.append({typeLabel(property), number});
    } else if (name == "EMAIL") {
        QString address = unescape(textValue(property)).trimmed();
        if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            address = address.mid(7);
        if (!address.isEmpty())
            contact.emailAddresses.append({typeLabel(property), address});
    } else if (name == "PHOTO") {
        if (contact.thumbnailImageData.isEmpty())
            contact.thumbnailImageData = pictureData(property);
    }
}

} // namespace

QList<Contact> VCardReader::readContacts(const QByteArray &data, const QString &fallbackIdentifier)
{
    QList<Contact> contacts;
    std::optional<Contact> current;
    // Counts each closed card, including those with a UID: in a file whose first card has one and
    // whose second does not, the second gets "#1".
    qsizetype index = 0;
    for (const QByteArray &line : logicalLines(data)) {
        const std::optional<Property> property = parseProperty(line);
        if (!property)
            continue;
        const QByteArray value = property->value.trimmed().toUpper();
        if (property->name == "BEGIN" && value == "VCARD") {
            // A card still open here was never closed: it is dropped.
            current = Contact();
            continue;
        }
        // Properties outside a card have no contact to go to.
        if (!current)
            continue;
        if (property->name == "END" && value == "VCARD") {
            if (current->identifier.isEmpty())
                current->identifier
                    = fallbackIdentifier + QLatin1Char('#') + QString::number(index);
            contacts.append(*current);
            ++index;
            current.reset();
            continue;
        }
        applyProperty(*current, *property);
    }
    return contacts;
}
