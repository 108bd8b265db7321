#pragma once

#include "programme/paradox/ParadoxTable.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tessaro::crossctl {

// The readable form of a programme file: the programme values (TimeSect, Bright, Ctimeflag,
// isyesorno) and the items in programme order, each under the field names of the file with the
// values as the file stores them; the pictures of text items as base64 BMP by model code.

// From the table of a programme file (read with paradox::ReadTable). Nothing when the table is
// not a programme file, with the reason.
std::optional<QJsonObject> ProgrammeToJson(const paradox::Table &table, bool withPictures,
                                           QString *error);

// The records of a programme file (last item first, as the file holds them), checked value by
// value: a field the file cannot hold is refused with the item and field named.
std::optional<QList<paradox::Record>> ProgrammeRecordsFromJson(const QJsonObject &json,
                                                               QString *error);

// The column of a field in ProgrammeFields(); -1 for a name that is not one.
int ProgrammeFieldPosition(const QString &name);

// The name of an item kind code ("Texte", "animation 12").
QString ItemKindName(int kindCode);

} // namespace tessaro::crossctl
