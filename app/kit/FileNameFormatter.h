#pragma once

#include <QValidator>
#include <QVariant>

// Keeps the characters that file names may not hold out of a name field while the user types
// or pastes, and cleans the final text into one usable path component.
class FileNameFormatter : public QValidator
{
    Q_OBJECT

public:
    static const QString InvalidCharactersError;

    explicit FileNameFormatter(QObject *parent = nullptr);

    // When set, the text offered for editing loses its extension.
    void setSuppressExtension(bool suppress) { m_suppressExtension = suppress; }

    // Invalid characters removed (white space runs kept as one space), cut to 70 characters,
    // then white space, line ends and dots trimmed from both ends. Never "/", ".", ".." or NUL.
    static QString normalizeString(const QString &text);
    // The normalised text of a string value; null for anything else.
    QString stringForObjectValue(const QVariant &value) const;
    QString editingStringForObjectValue(const QVariant &value) const;
    // Always true: the object is the normalised text; the error is set when it differs.
    bool getObjectValue(QString *object, const QString &text, QString *error) const;
    // True for an empty text or one without invalid characters; otherwise false, with the text
    // cleaned of them as replacement.
    bool isPartialStringValid(const QString &text, QString *newEditingString, QString *error) const;

    // A typed or pasted invalid character simply disappears.
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

private:
    bool m_suppressExtension = false;
};
