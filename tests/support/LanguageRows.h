#pragma once

#include <QString>
#include <QTest>

namespace tessaro::testing {

// A "language" column with a row for each language file we ship: for the checks that go through
// every language.
inline void AddShippedLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

} // namespace tessaro::testing
