#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tessaro::testing {

// One cross of the state file crosssim keeps (--state), by its number; empty when the file or
// the cross is missing.
inline QJsonObject SimulatedCrossState(const QString &stateFile, const QString &cross)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray crosses = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("crosses"))
                                   .toArray();
    for (const QJsonValue &value : crosses)
        if (value.toObject().value(QStringLiteral("number")).toString() == cross)
            return value.toObject();
    return {};
}

} // namespace tessaro::testing
