/*
 * Wraps a SimpleIni document in a private Data object that IniFile owns, and converts every
 * section, key and value to and from UTF-8 at each call. load reads the bytes with a size cap,
 * decodes them to text and parses them. Reads return the caller's default when a key is missing or
 * does not parse, and writes change only the in-memory document. A load failure is kept in
 * m_readError, and save refuses to write while it is set, so a file that was not understood is
 * never replaced; otherwise save writes serialize()'s text atomically.
 */
#include "core/IniFile.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// We decode the text ourselves, so SimpleIni only ever sees UTF-8 bytes.
#include <SimpleIni.h>

#include <list>

namespace tessaro {

struct IniFile::Data
{
    // With these settings a key holds one value, and a value is the raw text after '=' with any
    // quotes kept.
    Data()
    {
        ini.SetUnicode(true);
        ini.SetMultiKey(false);
        ini.SetMultiLine(false);
        ini.SetQuotes(false);
        ini.SetSpaces(false); // "key=value", as Windows writes it
    }
    CSimpleIniA ini; // CSimpleIniA compares sections and keys without regard to case
};

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Sorting by SimpleIni's load order makes keys() and sectionLines() list keys as they stand in the
// file, not in the library's own order.
std::list<CSimpleIniA::Entry> keysInFileOrder(const CSimpleIniA &ini, const QByteArray &section)
{
    std::list<CSimpleIniA::Entry> keys;
    ini.GetAllKeys(section.constData(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    return keys;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)), m_data(std::make_unique<Data>()) { }

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;

namespace {

// The file's text: UTF-16 when it starts with a byte-order mark, else UTF-8 or Windows-1252.
// Binary bytes (a NUL) are not a settings file.
bool decodeText(const QByteArray &bytes, QString *text)
{
    // The two mark bytes are dropped before decoding, and the result is refused on a decoder error
    // or an embedded NUL, the same rule the 8-bit branch applies to raw bytes.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        *text = decoder.decode(bytes.mid(2));
        return !decoder.hasError() && !text->contains(QChar(0));
    }
    if (bytes.contains('\0'))
        return false;
    *text = DecodeUtf8OrWindows1252(bytes);
    return true;
}

} // namespace

IniFile IniFile::load(const QString &path, QString *error)
{
    IniFile file(path);
    // A path that does not exist gives an empty file with no read error, so it can still be saved.
    // A dangling symbolic link is not treated as absent and goes on to be read.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return file;
    // Every failure records the reason on the returned file, which makes save refuse, and also in
    // error when one is given.
    auto failed = [&](const QString &reason) {
        file.m_readError = reason;
        if (error)
            *error = reason;
        return std::move(file);
    };
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, MaxFileSize, &bytes, &reason))
        return failed(reason);
    QString text;
    if (!decodeText(bytes, &text))
        return failed(QStringLiteral("Cannot read \"%1\": it is not a text file").arg(path));
    // SimpleIni always receives UTF-8, so a Windows-1252 or UTF-16 file is written back as UTF-8
    // on save.
    const QByteArray utf8Text = text.toUtf8();
    if (file.m_data->ini.LoadData(utf8Text.constData(), static_cast<size_t>(utf8Text.size())) < 0)
        return failed(QStringLiteral("Cannot parse \"%1\"").arg(path));
    return file;
}

bool IniFile::hasSection(const QString &section) const
{
    return m_data->ini.GetSection(utf8(section).constData()) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return m_data->ini.GetValue(utf8(section).constData(), utf8(key).constData(), nullptr)
        != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const char *value
        = m_data->ini.GetValue(utf8(section).constData(), utf8(key).constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

// After trimming, the text is read as decimal or, with a 0x prefix in either case, as hex: " 0x1F
// " gives 31. "12abc" and a missing key (read as empty text) both give defaultValue.
int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toInt(&ok, 16)
        : text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

// Words match case-insensitively after trimming. Any other text must be an integer, zero meaning
// false: "2" gives true, while "maybe" or an absent key gives defaultValue.
bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString text = readString(section, key).trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"on")
        return true;
    if (text == u"false" || text == u"no" || text == u"off")
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_data->ini.SetValue(utf8(section).constData(), utf8(key).constData(), utf8(value).constData());
}

void IniFile::writeInt(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    m_data->ini.Delete(utf8(section).constData(), utf8(key).constData());
}

void IniFile::removeSection(const QString &section)
{
    m_data->ini.Delete(utf8(section).constData(), nullptr);
}

QStringList IniFile::sections() const
{
    std::list<CSimpleIniA::Entry> sections;
    m_data->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto &entry : sections)
        names.append(QString::fromUtf8(entry.pItem));
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const auto &entry : keysInFileOrder(m_data->ini, utf8(section)))
        names.append(QString::fromUtf8(entry.pItem));
    return names;
}

QStringList IniFile::sectionLines(const QString &section) const
{
    const QByteArray name = utf8(section);
    QStringList lines;
    for (const auto &entry : keysInFileOrder(m_data->ini, name)) {
        // Each line keeps the file's spelling of the key, e.g. "Speed=3"; tidySeededCopies
        // compares such lists between two files.
        const char *value = m_data->ini.GetValue(name.constData(), entry.pItem, "");
        lines.append(QString::fromUtf8(entry.pItem) + u'=' + QString::fromUtf8(value));
    }
    return lines;
}

QByteArray IniFile::serialize() const
{
    std::string text;
    // Passing false writes no UTF-8 byte-order mark.
    m_data->ini.Save(text, false);
    return QByteArray::fromStdString(text);
}

bool IniFile::save(QString *error) const
{
    // This check comes before anything else, so writes made to a file whose load failed are never
    // saved over it.
    if (!m_readError.isEmpty()) {
        if (error)
            *error = QStringLiteral("\"%1\" was not read cleanly and is left as it is: %2")
                         .arg(m_path, m_readError);
        return false;
    }
    return WriteFileAtomically(m_path, serialize(), error);
}

} // namespace tessaro
