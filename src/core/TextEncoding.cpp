/*
 * Converts between bytes and text for files in UTF-8 or Windows-1252. Reading tries UTF-8 first
 * and falls back on Windows-1252. For Windows-1252, bytes 0x80..0x9F are looked up in a 32-entry
 * table and every other byte becomes the same code point. Encoding uses the same table in reverse
 * and writes '?' for what it cannot hold.
 */
#include "core/TextEncoding.h"

#include <QStringDecoder>

#include <array>

namespace tessaro {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; undefined positions map to U+FFFD.
constexpr std::array<char16_t, 32> kHighControls
    = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        // The byte is taken as unsigned so bytes above 0x7F give 0x80..0xFF rather than negative
        // values; for example, byte 0x85 reads table entry 5.
        const auto value = static_cast<unsigned char>(byte);
        text.append(value >= 0x80 && value <= 0x9F ? QChar(kHighControls[value - 0x80])
                                                   : QChar(char16_t(value)));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF are written back as the same byte, since both ranges share their
        // code points with Windows-1252.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char out = '?';
        // Any other character is searched for in the table; U+FFFD is skipped so it never becomes
        // one of the undefined bytes and stays '?'.
        for (std::size_t i = 0; i < kHighControls.size(); ++i)
            if (kHighControls[i] == u && u != 0xFFFD)
                out = static_cast<char>(0x80 + i);
        bytes.append(out);
    }
    return bytes;
}

QString DecodeUtf8OrWindows1252(const QByteArray &bytes)
{
    QByteArray body = bytes;
    // The byte order mark is dropped first, so it never reaches the decoded text, whichever
    // decoder is used.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    return IsValidUtf8(body) ? QString::fromUtf8(body) : DecodeWindows1252(body);
}

} // namespace tessaro
