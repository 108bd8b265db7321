/*
 * Turns the simulator's view of each cross into JSON, and all crosses plus the simulator's
 * counters into one indented state document. CrossToJson builds each cross's object from small
 * helpers, each decoding one raw field. The opening hours and special periods are fixed-length
 * digit texts, and a wrong length gives null. Switch times are HHMM texts, and empty gives null.
 * Optional integers give null when unset. Stored items come with their picture frames.
 * StateDocument runs CrossToJson over the simulator's crosses in the order it returns them, and
 * the helpers keep no state between calls.
 */
#include "StateJson.h"

#include "Protocol.h"
#include "Simulator.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace tessaro::crosssim {

namespace {

// Reads the first four characters as HHMM, so "0830" becomes "08:30". The input must hold at least
// four bytes, and anything after the fourth is ignored.
QString hhmm(QByteArrayView text)
{
    return QString::fromLatin1(text.first(2)) + QLatin1Char(':')
        + QString::fromLatin1(text.sliced(2, 2));
}

// An unset value becomes JSON null rather than 0, so "never received" stays distinct from a real
// zero.
QJsonValue optionalInt(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// Empty text means the setting never arrived and gives null. Otherwise the first four digits are
// formatted, so "1930" gives "19:30".
QJsonValue switchTime(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue();
    // 24:00 means the option is off.
    return text == "2400" ? QJsonValue(QStringLiteral("none")) : QJsonValue(hhmm(text));
}

QJsonValue hoursJson(const QByteArray &text)
{
    // 112 is 7 days of 16 digits each. Any other length, including empty, gives null instead of
    // slicing out of range.
    if (text.size() != 112)
        return QJsonValue();
    static const char *const days[]
        = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    QJsonArray list;
    for (int d = 0; d < 7; ++d) {
        // Day d spans bytes 16d to 16d+15 and holds four HHMM times: period 1 start and end, then
        // period 2 start and end. For example "0830123014001930" gives "08:30-12:30" and
        // "14:00-19:30".
        const QByteArrayView day = QByteArrayView(text).sliced(d * 16, 16);
        // nonStop is true only for that exact pattern: period 1 running 00:00 to 23:59 and period
        // 2 running 23:59 to 00:00.
        list.append(QJsonObject {
            {QStringLiteral("day"), QString::fromLatin1(days[d])},
            {QStringLiteral("period1"),
             hhmm(day.sliced(0, 4)) + QLatin1Char('-') + hhmm(day.sliced(4, 4))},
            {QStringLiteral("period2"),
             hhmm(day.sliced(8, 4)) + QLatin1Char('-') + hhmm(day.sliced(12, 4))},
            {QStringLiteral("nonStop"), day == QByteArrayView("0000235923590000")},
        });
    }
    return QJsonObject {{QStringLiteral("text"), QString::fromLatin1(text)},
                        {QStringLiteral("days"), list}};
}

QJsonValue specialPeriodsJson(const QByteArray &text)
{
    // 72 is six points of 12 digits each: a start and an end for each of three periods.
    if (text.size() != 72)
        return QJsonValue();
    auto point = [&](int i) {
        // Digits 0–3 are the year, 4–5 the month, 6–7 the day and 8–11 an HHMM time, shown as
        // "YYYY-MM-DD HH:MM".
        const QByteArrayView p = QByteArrayView(text).sliced(i * 12, 12);
        return QStringLiteral("%1-%2-%3 %4")
            .arg(QString::fromLatin1(p.first(4)), QString::fromLatin1(p.sliced(4, 2)),
                 QString::fromLatin1(p.sliced(6, 2)), hhmm(p.sliced(8, 4)));
    };
    QJsonArray periods;
    // Period k takes points 2k and 2k+1, so the third period reads bytes 48 to 71.
    for (int k = 0; k < 3; ++k)
        periods.append(QJsonObject {{QStringLiteral("start"), point(2 * k)},
                                    {QStringLiteral("end"), point(2 * k + 1)},
                                    // A period switched off travels with its end at its start.
                                    {QStringLiteral("empty"), point(2 * k) == point(2 * k + 1)}});
    return QJsonObject {{QStringLiteral("text"), QString::fromLatin1(text)},
                        {QStringLiteral("periods"), periods}};
}

// Only 0xF2 to 0xF7 have fixed kinds; every other type value is reported as an animation.
QString itemKind(quint8 type)
{
    switch (type) {
    case 0xF2:
        return QStringLiteral("date");
    case 0xF3:
        return QStringLiteral("time");
    case 0xF4:
        return QStringLiteral("temperature");
    case 0xF5:
    case 0xF6:
    case 0xF7:
        return QStringLiteral("picture");
    default:
        return QStringLiteral("animation");
    }
}

QJsonObject itemJson(const StoredItem &item)
{
    QJsonArray sequences;
    for (int s : item.sequences)
        sequences.append(s);
    // The colour byte is split: its top bit becomes "white" and its low seven bits the colour. The
    // speed byte stays whole in speedByte, while its bits 0x80 and 0x40 also appear as "static"
    // and "inverse".
    QJsonObject o {
        {QStringLiteral("sequence"), item.sequence},
        {QStringLiteral("sequences"), sequences},
        {QStringLiteral("kind"), itemKind(item.type)},
        {QStringLiteral("type"), item.type},
        {QStringLiteral("flag"), item.flag},
        {QStringLiteral("dateTime"), QString::fromLatin1(item.dateTime.toHex().toUpper())},
        {QStringLiteral("ctimeFlag"), item.ctimeFlag},
        {QStringLiteral("colour"), item.colour & 0x7F},
        {QStringLiteral("white"), (item.colour & 0x80) != 0},
        {QStringLiteral("unticked"), item.unticked},
        {QStringLiteral("inEffect"), item.inEffect},
        {QStringLiteral("outEffect"), item.outEffect},
        {QStringLiteral("speedByte"), item.speed},
        {QStringLiteral("static"), (item.speed & 0x80) != 0},
        {QStringLiteral("inverse"), (item.speed & 0x40) != 0},
        {QStringLiteral("stopTime"), item.stopTime},
        {QStringLiteral("showLab"), item.showLab},
    };
    // A window is decoded only when the flag is set and all 14 bytes are present, although just
    // bytes 0 to 9 are read. Each byte prints as its two nibbles, so 0x25 gives "25", and byte 0
    // is prefixed with "20" to form the year.
    if (item.flag != 0 && item.dateTime.size() == 14) {
        // The display window: BCD bytes, year minus 2000, month, day of start and end, then
        // start and end hour and minute.
        auto bcd = [&](int i) {
            const auto b = static_cast<quint8>(item.dateTime[i]);
            return QStringLiteral("%1%2").arg(b >> 4).arg(b & 0x0F);
        };
        o.insert(
            QStringLiteral("displayWindow"),
            QJsonObject {
                {QStringLiteral("start"),
                 QStringLiteral("20%1-%2-%3 %4:%5").arg(bcd(0), bcd(1), bcd(2), bcd(6), bcd(7))},
                {QStringLiteral("end"),
                 QStringLiteral("20%1-%2-%3 %4:%5").arg(bcd(3), bcd(4), bcd(5), bcd(8), bcd(9))}});
    }
    // For animations, the type byte is repeated under "animation" so a reader need not map it
    // again.
    if (itemKind(item.type) == QLatin1String("animation"))
        o.insert(QStringLiteral("animation"), item.type);
    // Only picture types carry frames, so other items stop here.
    if (!IsPictureType(item.type))
        return o;
    o.insert(QStringLiteral("frameCount"), item.frameCount);
    QJsonArray frames;
    // Frames are listed by index from 0 to frameCount-1. A missing index gives null, so each array
    // position still matches its frame number.
    for (int i = 0; i < item.frameCount; ++i) {
        if (!item.frames.contains(i)) {
            frames.append(QJsonValue()); // never arrived
            continue;
        }
        frames.append(QJsonArray::fromStringList(DecodePictureFrame(item.frames.value(i))));
    }
    o.insert(QStringLiteral("frames"), frames);
    // An item counts as complete when the number of stored frames equals frameCount.
    o.insert(QStringLiteral("complete"), item.frames.size() == item.frameCount);
    return o;
}

QJsonArray itemsJson(const QList<StoredItem> &items)
{
    QJsonArray list;
    for (const StoredItem &item : items)
        list.append(itemJson(item));
    return list;
}

// Lets a test compare what a cross holds with what it was sent, byte for byte.
QString sha256(const QByteArray &bytes)
{
    // The digest is written as lowercase hex text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

QJsonObject CrossToJson(const CrossState &cross)
{
    QJsonArray animations;
    // received is the number of bytes held so far. Comparing it with totalSize shows whether a
    // transfer finished.
    for (auto it = cross.animations.cbegin(); it != cross.animations.cend(); ++it)
        animations.append(QJsonObject {{QStringLiteral("number"), it.key()},
                                       {QStringLiteral("totalSize"), it->totalSize},
                                       {QStringLiteral("received"), it->data.size()},
                                       {QStringLiteral("staticFrame"), it->staticFrame},
                                       {QStringLiteral("mirrorId"), it->mirrorId},
                                       {QStringLiteral("sha256"), sha256(it->data)}});
    // syncAddress is always reported raw. master is non-null only when it differs from
    // NoMasterAddress.
    const bool following = cross.syncAddress != QLatin1String(NoMasterAddress);
    // In both the brightness and items pairs, index 0 is labelled "normal" and index 1 "special".
    return QJsonObject {
        {QStringLiteral("number"), cross.number},
        {QStringLiteral("clock"),
         cross.clock ? QJsonValue(cross.clock->toString(Qt::ISODate)) : QJsonValue()},
        {QStringLiteral("clockSetAt"),
         cross.clockSetAt.isValid() ? QJsonValue(cross.clockSetAt.toString(Qt::ISODateWithMs))
                                    : QJsonValue()},
        {QStringLiteral("syncAddress"), cross.syncAddress},
        {QStringLiteral("master"), following ? QJsonValue(cross.syncAddress) : QJsonValue()},
        {QStringLiteral("brightness"),
         QJsonObject {{QStringLiteral("normal"), optionalInt(cross.brightness[0])},
                      {QStringLiteral("special"), optionalInt(cross.brightness[1])}}},
        {QStringLiteral("hours"), hoursJson(cross.hours)},
        {QStringLiteral("switchOff"), switchTime(cross.switchOff)},
        {QStringLiteral("switchOn"), switchTime(cross.switchOn)},
        {QStringLiteral("specialPeriods"), specialPeriodsJson(cross.specialPeriods)},
        {QStringLiteral("items"),
         QJsonObject {{QStringLiteral("normal"), itemsJson(cross.items[0])},
                      {QStringLiteral("special"), itemsJson(cross.items[1])}}},
        {QStringLiteral("hardware"),
         QJsonObject {
             {QStringLiteral("displayOption"), optionalInt(cross.displayOption)},
             {QStringLiteral("temperatureCorrection"), optionalInt(cross.temperatureCorrection)},
             {QStringLiteral("driverType"), optionalInt(cross.driverType)}}},
        {QStringLiteral("firmwareVersion"), FirmwareVersionText(cross.firmwareVersion)},
        {QStringLiteral("firmwareTransfers"), cross.firmwareTransfers},
        {QStringLiteral("firmwareSize"), cross.firmwareImage.size()},
        {QStringLiteral("firmwareReceived"), cross.firmwareIncoming.size()},
        {QStringLiteral("firmwareSha256"), sha256(cross.firmwareImage)},
        {QStringLiteral("animations"), animations},
    };
}

QByteArray StateDocument(const Simulator &simulator)
{
    QJsonArray crosses;
    // Crosses appear in the order simulator.crosses() yields them, one object per cross.
    for (const CrossState &cross : simulator.crosses())
        crosses.append(CrossToJson(cross));
    return QJsonDocument(
               QJsonObject {
                   {QStringLiteral("crosses"), crosses},
                   {QStringLiteral("framesReceived"), simulator.framesReceived()},
                   {QStringLiteral("wildcardCommands"), simulator.wildcardCommands()},
                   {QStringLiteral("startDisplays"), simulator.startDisplays()},
                   {QStringLiteral("transmitterSequences"), simulator.transmitterSequences()}})
        .toJson(QJsonDocument::Indented);
}

} // namespace tessaro::crosssim
