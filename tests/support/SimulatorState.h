#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tessaro::testing {

// The state file crosssim keeps (--state); empty when it is missing or unreadable.
inline QJsonObject SimulatedState(const QString &stateFile)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One cross of the state file, by its number; empty when the file or the cross is missing.
inline QJsonObject SimulatedCrossState(const QString &stateFile, const QString &cross)
{
    const QJsonArray crosses = SimulatedState(stateFile).value(QStringLiteral("crosses")).toArray();
    for (const QJsonValue &value : crosses)
        if (value.toObject().value(QStringLiteral("number")).toString() == cross)
            return value.toObject();
    return {};
}

// The items of one programme ("normal" or "special") of a cross's state.
inline QJsonArray SimulatedItems(const QJsonObject &cross, const QString &programme)
{
    return cross.value(QStringLiteral("items")).toObject().value(programme).toArray();
}

// The frames of every picture of an item, side by side, as rows of '#' and '.'.
inline QStringList SimulatedPictureRows(const QJsonObject &item)
{
    QStringList rows;
    for (const QJsonValue &frame : item.value(QStringLiteral("frames")).toArray()) {
        const QJsonArray frameRows = frame.toArray();
        for (int y = 0; y < frameRows.size(); ++y) {
            if (rows.size() <= y)
                rows.append(QString());
            rows[y] += frameRows.at(y).toString();
        }
    }
    return rows;
}

} // namespace tessaro::testing
