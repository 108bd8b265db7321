#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

namespace tessaro::crosssim {

struct Options;

// A cross's programme as text: one line per item, pictures drawn with '#' and '.'.
// `kind` is "normal", "special" or empty for both. Takes the cross's object of the state file.
QString DrawProgrammeText(const QJsonObject &cross, const QString &kind);
// The pictures of the programme, frame after frame from left to right, one item per row, lit
// pixels red on black, each pixel drawn 4 x 4. A null image when there is no picture.
QImage DrawProgrammeImage(const QJsonObject &cross, const QString &kind);
// --draw: reads the state file and writes the text to standard output or the PNG file.
bool DrawFromStateFile(const Options &options, QString *error);

} // namespace tessaro::crosssim
