#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>

namespace tessaro::testing {

// Writes small multi-frame GIF files for tests (Qt reads GIF but cannot write it). Every frame
// is `width` x `height` indices into a fixed palette: 0 black, 1 green, 2 white, 3 red, any other
// index a grey. The picture data is stored as LZW literal codes with a clear code every 250, so
// no compression is needed.
class TinyGif
{
public:
    TinyGif(int width, int height) : m_width(width), m_height(height) { }
    // Frames of `width` x `height` at the top left of a larger picture (the GIF's screen).
    TinyGif(int width, int height, int screenWidth, int screenHeight)
        : m_width(width), m_height(height), m_screenWidth(screenWidth), m_screenHeight(screenHeight)
    {
    }

    void addFrame(const QVector<std::uint8_t> &indices, int delayCentiseconds = 10)
    {
        m_frames.append({indices, delayCentiseconds});
    }
    // A frame of one colour index.
    void addPlainFrame(std::uint8_t index, int delayCentiseconds = 10)
    {
        addFrame(QVector<std::uint8_t>(m_width * m_height, index), delayCentiseconds);
    }

    QByteArray bytes() const
    {
        QByteArray out("GIF89a");
        word(out, m_screenWidth > 0 ? m_screenWidth : m_width);
        word(out, m_screenHeight > 0 ? m_screenHeight : m_height);
        out += char(0xF7); // global palette of 256 entries
        out += char(0);
        out += char(0);
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t grey = static_cast<std::uint8_t>(i);
            const std::uint8_t rgb[4][3] = {{0, 0, 0}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}};
            for (int channel = 0; channel < 3; ++channel)
                out += char(i < 4 ? rgb[i][channel] : grey);
        }
        out += QByteArray::fromHex("21FF0B4E45545343415045322E300301000000"); // loop forever
        for (const Frame &frame : m_frames) {
            out += QByteArray::fromHex("21F904");
            out += char(0);
            word(out, frame.delay);
            out += char(0);
            out += char(0);
            out += char(0x2C);
            word(out, 0);
            word(out, 0);
            word(out, m_width);
            word(out, m_height);
            out += char(0);
            out += char(8); // LZW minimum code size
            const QByteArray data = lzw(frame.indices);
            for (qsizetype at = 0; at < data.size(); at += 255) {
                const QByteArray block = data.mid(at, 255);
                out += char(block.size());
                out += block;
            }
            out += char(0);
        }
        out += char(0x3B);
        return out;
    }

    bool write(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes()) >= 0;
    }

private:
    struct Frame
    {
        QVector<std::uint8_t> indices;
        int delay;
    };

    static void word(QByteArray &out, int value)
    {
        out += char(value & 0xFF);
        out += char((value >> 8) & 0xFF);
    }

    static QByteArray lzw(const QVector<std::uint8_t> &indices)
    {
        constexpr int Clear = 256;
        constexpr int End = 257;
        QByteArray out;
        std::uint32_t buffer = 0;
        int bits = 0;
        const auto put = [&](int code) {
            buffer |= static_cast<std::uint32_t>(code) << bits;
            bits += 9;
            while (bits >= 8) {
                out += char(buffer & 0xFF);
                buffer >>= 8;
                bits -= 8;
            }
        };
        for (qsizetype i = 0; i < indices.size(); ++i) {
            if (i % 250 == 0)
                put(Clear);
            put(indices[i]);
        }
        put(End);
        if (bits > 0)
            out += char(buffer & 0xFF);
        return out;
    }

    int m_width;
    int m_height;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    QList<Frame> m_frames;
};

} // namespace tessaro::testing
