/*
 * Holds the small out-of-line pieces of the programme model: limits and lookup tables chosen by
 * programme kind or font size, builders of bitmap and folder paths, and the conversions of a
 * display window's 14 date bytes to and from text. The functions are independent and share no
 * state. The model code list is built once, on first use, and returned by reference.
 */
#include "programme/ProgrammeModel.h"

#include "core/AtomicFile.h"
#include "programme/Bitmaps.h"

namespace tessaro {

int MaxItems(ProgrammeKind kind)
{
    return kind == ProgrammeKind::Normal ? MaxNormalItems : MaxSpecialItems;
}

const QStringList &PictureModelCodes()
{
    static const QStringList codes {
        QStringLiteral("LD0"), QStringLiteral("LD1"), QStringLiteral("GB0"), QStringLiteral("GB1"),
        QStringLiteral("HD1"), QStringLiteral("HD2"), QStringLiteral("HD3"), QStringLiteral("HD4"),
        QStringLiteral("CF0"), QStringLiteral("FP0")};
    return codes;
}

QString ProgrammeItem::modelBitmapPath(const QString &modelCode) const
{
    // qMax keeps left() from getting a negative count when dirtext is shorter than four
    // characters. Example: ".../Texte.0_1.bmp" with "LD0" gives ".../Texte.0_1_LD0.bmp", and an
    // empty dirtext gives "_LD0.bmp".
    return dirtext.left(qMax(0, dirtext.size() - 4)) + u'_' + modelCode + QStringLiteral(".bmp");
}

QString DisplayWindow::windowString() const
{
    // The string is pre-sized to 15 characters. Each byte becomes the character with that code
    // (0x25 becomes U+0025), so the upload sees the raw byte values rather than their digits.
    QString window(1 + ByteCount, QChar(0));
    window[0] = QChar(flag);
    for (int i = 0; i < ByteCount; ++i)
        window[1 + i] = QChar(date_time[size_t(i)]);
    return window;
}

QString DisplayWindow::dateTimeHex() const
{
    QString hex;
    hex.reserve(2 * ByteCount);
    for (std::uint8_t byte : date_time)
        hex += QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
    return hex;
}

namespace {

// Returns the digit's value 0..15, or -1 for any character that is not a hexadecimal digit, in
// either case.
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

bool DisplayWindow::setDateTimeHex(const QString &hex)
{
    if (hex.size() != 2 * ByteCount)
        return false;
    // Parses into a temporary array so that date_time stays unchanged when a later digit is bad.
    // Example: "25" becomes 2*16+5 = 0x25.
    std::array<std::uint8_t, ByteCount> bytes {};
    for (int i = 0; i < ByteCount; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[size_t(i)] = std::uint8_t(high * 16 + low);
    }
    date_time = bytes;
    return true;
}

// Font sizes 14 and 16 share code 0x90. Size 0 gives code 0, not nullopt.
std::optional<std::uint8_t> TextSizeCode(int fontsize)
{
    switch (fontsize) {
    case 0:
        return 0;
    case 8:
        return 0x50;
    case 9:
        return 0x60;
    case 10:
        return 0x70;
    case 12:
        return 0x80;
    case 14:
    case 16:
        return 0x90;
    case 17:
        return 0xA0;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> OtherSizeCode(int fontsize)
{
    switch (fontsize) {
    case 0:
        return 0;
    case 9:
        return 0x20;
    case 12:
        return 0x30;
    case 16:
        return 0x40;
    default:
        return std::nullopt;
    }
}

QString ProgrammeFolderName(ProgrammeKind kind, ModelFamily family)
{
    // The backslash is part of the literal on every platform.
    return (kind == ProgrammeKind::Normal ? QStringLiteral("Data1\\") : QStringLiteral("Data2\\"))
        + FolderSuffix(family);
}

QString HistoryFolderName()
{
    return QStringLiteral("temp");
}

QString PlaceholderBitmapPath(const ProgramFolder &folder)
{
    return folder.path(QStringLiteral("1.bmp"));
}

bool WritePlaceholderBitmap(const ProgramFolder &folder, QString *error)
{
    // Writes through WriteFileAtomically, so a failed write leaves any earlier 1.bmp in place; the
    // reason goes to `error`.
    return WriteFileAtomically(PlaceholderBitmapPath(folder), BlackBitmapFile(1, 1), error);
}

} // namespace tessaro
