#pragma once

// Helpers shared by the test executables.

#include <QLocale>
#include <QString>

#include <clocale>
#include <string>

// Folder of the small fixture files in tests/fixtures (the test main sets ORVELLA_FIXTURES).
inline QString fixturePath(const QString &name)
{
    return QString::fromLocal8Bit(qgetenv("ORVELLA_FIXTURES")) + QLatin1Char('/') + name;
}

// Names the cases of a parameterised suite by their position, so that case names never depend
// on the bytes of the parameter.
inline constexpr auto caseIndexName = [](const auto &info) {
    return "case" + std::to_string(info.index);
};

// Names the cases of a parameterised suite by their `name` field, written as one word ("action
// bar" becomes "ActionBar"), for case names that are readable and stable.
inline constexpr auto caseFieldName = [](const auto &info) {
    std::string result;
    bool upper = true;
    for (const char *c = info.param.name; *c; ++c) {
        const bool alnum
            = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        result += upper && *c >= 'a' && *c <= 'z' ? char(*c - 'a' + 'A') : *c;
        upper = false;
    }
    return result;
};

// Switches the C and Qt default locales to German (decimal comma) for one scope, to prove that
// file forms of numbers ignore the locale.
class GermanLocale
{
public:
    GermanLocale()
        : m_previousQt(QLocale())
    {
        const char *current = std::setlocale(LC_ALL, nullptr);
        m_previousC = current ? current : "C";
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name))
                break;
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_previousC.c_str());
        QLocale::setDefault(m_previousQt);
    }
    GermanLocale(const GermanLocale &) = delete;
    GermanLocale &operator=(const GermanLocale &) = delete;

private:
    std::string m_previousC;
    QLocale m_previousQt;
};
