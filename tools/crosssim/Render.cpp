/*
 * Draws one cross's programme from the JSON state file, either as a text listing or as a PNG
 * image. DrawFromStateFile reads and parses the file, picks the cross by its number, and hands the
 * cross object to the text or the image drawer. Both drawers read the "items" object, whose
 * "normal" and "special" arrays are chosen by the kind option. The text listing adds a drawn band
 * for items that are not pictures, while the image draws only the frames the items hold.
 */
#include "Render.h"

#include "Options.h"

#include "preview/CrossAnimations.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cstdio>

namespace tessaro::crosssim {

namespace {

// Each lit pixel fills a (PixelSize-1)-square in its 4-pixel cell, which leaves a one-pixel dark
// grid; Gap separates frames and rows.
constexpr int PixelSize = 4;
constexpr int Gap = 2 * PixelSize;

QStringList kinds(const QString &kind)
{
    // An empty kind means both programmes, normal first.
    return kind.isEmpty() ? QStringList {QStringLiteral("normal"), QStringLiteral("special")}
                          : QStringList {kind};
}

QString itemLine(const QJsonObject &item)
{
    // Missing keys read as empty text, 0 or false, so an incomplete item still prints, with zeros.
    const QString kind = item.value(QStringLiteral("kind")).toString();
    QString line
        = QStringLiteral("  %1. %2").arg(item.value(QStringLiteral("sequence")).toInt()).arg(kind);
    if (kind == QLatin1String("animation"))
        line += QStringLiteral(" %1").arg(item.value(QStringLiteral("animation")).toInt());
    if (kind == QLatin1String("picture"))
        line += QStringLiteral(", %1 frame(s)")
                    .arg(item.value(QStringLiteral("frameCount")).toInt());
    // Only the low six bits of the speed byte are shown: 0x45 prints as speed 5.
    line += QStringLiteral(", in %1 out %2 speed %3 stop %4")
                .arg(item.value(QStringLiteral("inEffect")).toInt())
                .arg(item.value(QStringLiteral("outEffect")).toInt())
                .arg(item.value(QStringLiteral("speedByte")).toInt() & 0x3F)
                .arg(item.value(QStringLiteral("stopTime")).toInt());
    if (item.value(QStringLiteral("static")).toBool())
        line += QStringLiteral(", static");
    if (item.value(QStringLiteral("inverse")).toBool())
        line += QStringLiteral(", inverse");
    if (item.value(QStringLiteral("white")).toBool())
        line += QStringLiteral(", white");
    if (item.value(QStringLiteral("unticked")).toBool())
        line += QStringLiteral(", unticked");
    return line + QLatin1Char('\n');
}

// An animation the cross holds, as our animation table draws it: the still its static form
// stands on, 'G' lit green, 'W' lit white, '.' dark, blank outside the cross. Empty for a number
// the table does not draw.
QString animationPicture(const QJsonObject &item)
{
    // The stored number is mapped to a variant: its number selects the table entry, and its
    // language index is passed to the drawing.
    const AnimationVariant variant
        = AnimationOfVariantNumber(item.value(QStringLiteral("animation")).toInt());
    const CrossAnimation *animation = FindCrossAnimation(variant.number);
    if (!animation)
        return {};
    // Any non-zero "colour" value draws the animation colourless.
    const bool colourless = item.value(QStringLiteral("colour")).toInt() != 0;
    const PreviewGrid grid = DrawCrossAnimationFrame(*animation, animation->staticFrame,
                                                     variant.languageIndex, colourless);
    // The frame is shown counted from 1, so a static frame index of 0 prints as "frame 1".
    QString picture = QStringLiteral("      %1 (still of frame %2)\n")
                          .arg(QLatin1String(animation->motif))
                          .arg(animation->staticFrame + 1);
    for (int row = 0; row < PreviewGrid::Size; ++row) {
        QString line(PreviewGrid::Size, u' ');
        for (int column = 0; column < PreviewGrid::Size; ++column) {
            // Cells outside the cross stay blank, so the shape of the cross shows in the listing.
            if (PreviewGrid::isOutsideCross(column, row))
                continue;
            const QRgb cell = grid.cell(column, row);
            line[column] = cell == PreviewGrid::White ? u'W'
                : cell == PreviewGrid::Green          ? u'G'
                                                      : u'.';
        }
        picture += QStringLiteral("      ") + line + u'\n';
    }
    return picture;
}

// What an item that is not a picture puts on the 48 x 16 band, in a frame of its own size:
// the cross draws these itself from its clock, its sensor and its stored animations.
QString kindBand(const QJsonObject &cross, const QJsonObject &item)
{
    const QString kind = item.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("animation")) {
        const QString picture = animationPicture(item);
        // An animation missing from the table falls through to the plain text band below.
        if (!picture.isEmpty())
            return picture;
    }
    const QDateTime clock
        = QDateTime::fromString(cross.value(QStringLiteral("clock")).toString(), Qt::ISODate);
    QString label;
    if (kind == QLatin1String("animation"))
        label = QStringLiteral("animation %1").arg(item.value(QStringLiteral("animation")).toInt());
    else if (kind == QLatin1String("date"))
        label = clock.isValid() ? clock.toString(QStringLiteral("dd/MM/yy"))
                                : QStringLiteral("dd/mm/yy");
    else if (kind == QLatin1String("time"))
        label = clock.isValid() ? clock.toString(QStringLiteral("HH:mm")) : QStringLiteral("hh:mm");
    else if (kind == QLatin1String("temperature"))
        label = QStringLiteral("-- C"); // the sensor is not simulated
    else
        label = kind;
    constexpr int Width = 48;
    const QString border
        = QStringLiteral("+") + QString(Width, QLatin1Char('-')) + QStringLiteral("+");
    const QString blank
        = QStringLiteral("|") + QString(Width, QLatin1Char(' ')) + QStringLiteral("|");
    // The label is centred in the 48 columns: "12:30" gets (48 − 5) / 2 = 21 leading spaces. A
    // label longer than 48 gets no leading spaces and is cut at 48 by leftJustified.
    const qsizetype left = qMax<qsizetype>(0, (Width - label.size()) / 2);
    const QString middle = QStringLiteral("|")
        + (QString(left, QLatin1Char(' ')) + label).leftJustified(Width, QLatin1Char(' '), true)
        + QStringLiteral("|");
    QString band;
    for (const QString &line : {border, blank, middle, blank, border})
        band += QStringLiteral("      ") + line + QLatin1Char('\n');
    return band;
}

} // namespace

QString DrawProgrammeText(const QJsonObject &cross, const QString &kind)
{
    QString text
        = QStringLiteral("Cross %1\n").arg(cross.value(QStringLiteral("number")).toString());
    for (const QString &k : kinds(kind)) {
        const QJsonArray items = cross.value(QStringLiteral("items")).toObject().value(k).toArray();
        text += QStringLiteral("%1 programme: %2 item(s)\n").arg(k).arg(items.size());
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            text += itemLine(item);
            // Every kind except "picture" gets a band, including kinds the band code does not
            // name, which print their own name.
            if (item.value(QStringLiteral("kind")).toString() != QLatin1String("picture"))
                text += kindBand(cross, item);
            const QJsonArray frames = item.value(QStringLiteral("frames")).toArray();
            for (int f = 0; f < frames.size(); ++f) {
                text += QStringLiteral("    frame %1:\n").arg(f + 1);
                // A null entry stands for a frame that was not received, and it still takes its
                // place in the numbering.
                if (frames[f].isNull()) {
                    text += QStringLiteral("      (not received)\n");
                    continue;
                }
                for (const QJsonValue &row : frames[f].toArray())
                    text += QStringLiteral("      ") + row.toString() + QLatin1Char('\n');
            }
        }
    }
    return text;
}

// Only items with a non-empty frames array become rows, whatever their kind. A frame that is not
// an array of lines, such as a null one, is sized 48 × 16 and drawn as a black box.
QImage DrawProgrammeImage(const QJsonObject &cross, const QString &kind)
{
    // Rows: one per picture item; each row is its frames side by side.
    QList<QJsonArray> rows;
    for (const QString &k : kinds(kind))
        for (const QJsonValue &value :
             cross.value(QStringLiteral("items")).toObject().value(k).toArray()) {
            const QJsonArray frames = value.toObject().value(QStringLiteral("frames")).toArray();
            if (!frames.isEmpty())
                rows.append(frames);
        }
    int width = 0;
    int height = 0;
    QList<QSize> rowSizes;
    for (const QJsonArray &frames : std::as_const(rows)) {
        int w = 0;
        int h = 0;
        for (const QJsonValue &frame : frames) {
            const QJsonArray lines = frame.toArray();
            const int fh = lines.isEmpty() ? 16 : static_cast<int>(lines.size());
            // Frame width is taken from the first line's length, so rows are assumed to have equal
            // lengths.
            const int fw = lines.isEmpty() ? 48 : static_cast<int>(lines[0].toString().size());
            // Each frame adds its width plus a trailing gap. One 48 × 16 frame gives a row of 192
            // + 8 = 200 and a width of 208, and 64 + 8 = 72 rows of height, so the image is 208 ×
            // 80 once the top gap is added.
            w += fw * PixelSize + Gap;
            h = std::max(h, fh * PixelSize);
        }
        rowSizes.append(QSize(w, h));
        width = std::max(width, w + Gap);
        height += h + Gap;
    }
    if (rows.isEmpty())
        return {};
    QImage image(width, height + Gap, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    int y = Gap;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        int x = Gap;
        for (const QJsonValue &frame : rows[r]) {
            const QJsonArray lines = frame.toArray();
            const int fh = lines.isEmpty() ? 16 : static_cast<int>(lines.size());
            const int fw = lines.isEmpty() ? 48 : static_cast<int>(lines[0].toString().size());
            painter.fillRect(x, y, fw * PixelSize, fh * PixelSize, Qt::black);
            for (int row = 0; row < lines.size(); ++row) {
                const QString bits = lines[row].toString();
                for (int col = 0; col < bits.size(); ++col)
                    if (bits[col] == QLatin1Char('#'))
                        painter.fillRect(x + col * PixelSize, y + row * PixelSize, PixelSize - 1,
                                         PixelSize - 1, QColor(255, 0, 0));
            }
            x += fw * PixelSize + Gap;
        }
        // The next row starts below the tallest frame of this row, using the heights measured in
        // the first pass.
        y += rowSizes[r].height() + Gap;
    }
    return image;
}

// Returns false with the reason in *error, which must point to a string, when the file cannot be
// read or parsed, names no such cross, or the PNG cannot be made or written.
bool DrawFromStateFile(const Options &options, QString *error)
{
    QFile file(options.stateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(options.stateFile, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        *error = QStringLiteral("%1 is not a state file: %2")
                     .arg(options.stateFile, parseError.errorString());
        return false;
    }
    QJsonObject cross;
    // Every matching entry overwrites the last one found, so with repeated numbers the last cross
    // in the file is drawn.
    for (const QJsonValue &value : document.object().value(QStringLiteral("crosses")).toArray())
        if (value.toObject().value(QStringLiteral("number")).toString() == options.drawCross)
            cross = value.toObject();
    if (cross.isEmpty()) {
        *error = QStringLiteral("%1 holds no cross %2").arg(options.stateFile, options.drawCross);
        return false;
    }
    if (options.pngFile.isEmpty()) {
        // The text goes out through qPrintable, so in the local 8-bit encoding, with no trailing
        // newline added.
        std::fputs(qPrintable(DrawProgrammeText(cross, options.drawKind)), stdout);
        return true;
    }
    const QImage image = DrawProgrammeImage(cross, options.drawKind);
    if (image.isNull()) {
        *error = QStringLiteral("cross %1 has no picture to draw").arg(options.drawCross);
        return false;
    }
    if (!image.save(options.pngFile, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(options.pngFile);
        return false;
    }
    return true;
}

} // namespace tessaro::crosssim
