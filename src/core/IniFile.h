#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tessaro {

// An INI file with the semantics of Windows profile files: sections and keys compare without
// regard to case, values are raw text, comments and order are kept on rewrite, a missing file or
// key reads as the caller's default, booleans are written "1"/"0".
// Reads decode UTF-8, Windows-1252 or UTF-16 with its byte-order mark; writes are UTF-8 and
// atomic. A file that did not read cleanly is never rewritten: it would lose what it holds.
class IniFile
{
public:
    // Settings, registry and language files are small; anything larger is refused unread.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // An empty file that will be written to `path`.
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;

    // Reads `path`. A missing file is an empty, valid file; one that cannot be read (not a
    // regular file, larger than MaxFileSize, binary, unparsable) returns it empty, puts the
    // reason in `error`, and refuses to be saved.
    static IniFile load(const QString &path, QString *error = nullptr);

    const QString &path() const { return m_path; }
    // Empty when the file was read cleanly (or did not exist); else why it was not.
    const QString &readError() const { return m_readError; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // A value that is not an integer reads as the default, like GetPrivateProfileInt does not.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    // "1"/"0", and the words true/false/yes/no as TIniFile reads them; else the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    QStringList sections() const;
    // The keys of a section in file order, as they are spelled in the file.
    QStringList keys(const QString &section) const;
    // "key=value" for every entry of a section, in file order.
    QStringList sectionLines(const QString &section) const;

    // The file's text as it would be written.
    QByteArray serialize() const;
    // Atomic write to path(); false with a reason when the file cannot be written or was not
    // read cleanly.
    bool save(QString *error = nullptr) const;

private:
    struct Data;
    QString m_path;
    QString m_readError;
    std::unique_ptr<Data> m_data;
};

} // namespace tessaro
