#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtDebug>

namespace {

// Every area keeps its own English table (strings/en.json, strings/en-editor.json, ...).
// Empty when the resources are not there (yet).
QHash<QString, QString> loadStringTable()
{
    QHash<QString, QString> table;
    const QDir folder(QStringLiteral(":/strings"));
    const QStringList names
        = folder.entryList({QStringLiteral("en*.json")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        qWarning("string table missing");
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!document.isObject()) {
            qWarning("string table %s unreadable: %s", qPrintable(name),
                     qPrintable(parseError.errorString()));
            continue;
        }
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

// A lookup made before the resources are registered (from a static initialiser, say) must not
// leave the table empty for the rest of the process: it is read again until it has entries.
QString lookUp(const QString &key)
{
    static QMutex mutex;
    static QHash<QString, QString> table;
    const QMutexLocker locker(&mutex);
    if (table.isEmpty())
        table = loadStringTable();
    const auto it = table.constFind(key);
    return it == table.constEnd() ? key : it.value();
}

bool isConversionLetter(QChar c)
{
    return c == u'@' || c == u'd' || c == u'i' || c == u'u' || c == u's' || c == u'f' || c == u'x'
        || c == u'X';
}

} // namespace

QString localized(const QString &key)
{
    return lookUp(key);
}

QString formatWithArguments(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size() + 16);
    qsizetype nextArgument = 0;
    const qsizetype length = format.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= length) {
            result.append(c);
            continue;
        }
        if (format.at(i + 1) == u'%') {
            result.append(u'%');
            ++i;
            continue;
        }
        // Optional position "n$", then length modifiers, then the conversion letter.
        qsizetype j = i + 1;
        qsizetype position = -1;
        qsizetype digitsEnd = j;
        while (digitsEnd < length && format.at(digitsEnd).isDigit())
            ++digitsEnd;
        if (digitsEnd > j && digitsEnd < length && format.at(digitsEnd) == u'$') {
            position = format.mid(j, digitsEnd - j).toLongLong() - 1;
            j = digitsEnd + 1;
        }
        while (j < length && (format.at(j) == u'l' || format.at(j) == u'h' || format.at(j) == u'q'))
            ++j;
        if (j >= length || !isConversionLetter(format.at(j))) {
            result.append(c); // not a placeholder: copy the percent sign as it is
            continue;
        }
        const qsizetype index = position >= 0 ? position : nextArgument++;
        if (index >= 0 && index < arguments.size())
            result.append(arguments.at(index));
        i = j;
    }
    return result;
}

QString localizedFormat(const QString &key, const QStringList &arguments)
{
    return formatWithArguments(localized(key), arguments);
}
