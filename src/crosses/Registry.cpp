#include "crosses/Registry.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "crosses/Pairing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessaro {

namespace {

const QString System = QStringLiteral("system");
const QString IniSuffix = QStringLiteral(".ini");

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

CrossRegistry::CrossRegistry(ProgramFolder folder) : m_folder(std::move(folder)) { }

QString CrossRegistry::folderPath() const
{
    return m_folder.path(RegistryFolderName);
}

QString CrossRegistry::registryFile(const QString &crossNumber) const
{
    if (!IsPlainFileName(crossNumber))
        return {};
    return folderPath() + u'/' + crossNumber + IniSuffix;
}

namespace {

// A registry file counts when its name begins with a cross number and holds nothing that could
// not be shown in a list or typed back (no control characters).
bool IsRegistryName(const QString &name)
{
    if (!IsPairableNumber(name.left(CrossNumberLength)) || !IsPlainFileName(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

} // namespace

QStringList CrossRegistry::allRegistryNames() const
{
    const QDir folder(folderPath());
    QStringList names;
    // Only regular files: pairing writes nothing else, and a link to a device, a pipe or a
    // folder named "*.ini" would be read (or waited on) as if it were a cross.
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files)
        if (file.isFile() && !file.isSymLink())
            names.append(file.fileName().chopped(IniSuffix.size()));
    return names;
}

QStringList CrossRegistry::registryNames() const
{
    QStringList names = allRegistryNames();
    names.removeIf([](const QString &name) { return !IsRegistryName(name); });
    return names;
}

QStringList CrossRegistry::ignoredRegistryNames() const
{
    QStringList names = allRegistryNames();
    names.removeIf(IsRegistryName);
    return names;
}

QStringList CrossRegistry::ListPairedCrosses() const
{
    QStringList numbers;
    const QStringList names = registryNames();
    for (const QString &name : names) {
        // "LD010-0006.ini" and "LD010-0006 copy.ini" are one cross: it gets its frames once.
        const QString number = name.left(CrossNumberLength);
        if (!numbers.contains(number))
            numbers.append(number);
    }
    return numbers;
}

bool CrossRegistry::writeSettings(const RegistrationState &state, QString *error) const
{
    QString readError;
    IniFile settings = IniFile::load(m_folder.settingsFile(), &readError);
    // Rewriting a settings file we could not read would lose every other setting in it.
    if (!readError.isEmpty())
        return fail(error, readError);
    settings.writeInt(System, RegistrationStateKey, state.check);
    settings.writeInt(System, PairedStyleKey, state.style);
    return settings.save(error);
}

bool CrossRegistry::PairCross(const QString &crossNumber, RegistrationState &state,
                              QString *error) const
{
    if (!IsPairableNumber(crossNumber))
        return fail(error, QStringLiteral("\"%1\" is not a cross number.").arg(crossNumber));
    if (!QDir().mkpath(folderPath()))
        return fail(error, QStringLiteral("Cannot create the folder \"%1\".").arg(folderPath()));

    // The registry file first: a settings file that says "paired" with no registry file behind
    // it is what the start-up check reports as corrupted.
    IniFile registry(registryFile(crossNumber));
    registry.writeInt(System, RegistryCheckKey, 1);
    registry.writeBool(System, RegistryUsingKey, false);
    if (!registry.save(error))
        return false;

    state.check = 1;
    state.style = crossNumber.startsWith(u"FP") || state.style == 1 ? 1 : 0;
    return writeSettings(state, error);
}

QStringList CrossRegistry::DeleteCrosses(const QStringList &names) const
{
    QStringList failed;
    for (const QString &name : names) {
        const QString file = registryFile(name);
        if (file.isEmpty() || (QFileInfo::exists(file) && !QFile::remove(file)))
            failed.append(name);
    }
    return failed;
}

bool CrossRegistry::WriteListedStyle(const QStringList &listedNames, RegistrationState &state,
                                     QString *error) const
{
    if (listedNames.isEmpty())
        return true;
    bool fp = false;
    for (const QString &name : listedNames)
        fp = fp || name.startsWith(u"FP");
    state.style = fp ? 1 : 0;
    QString readError;
    IniFile settings = IniFile::load(m_folder.settingsFile(), &readError);
    if (!readError.isEmpty())
        return fail(error, readError);
    settings.writeInt(System, PairedStyleKey, state.style);
    return settings.save(error);
}

bool CrossRegistry::CloseDeletion(const QStringList &listedNames, RegistrationState &state,
                                  QString *error) const
{
    if (!listedNames.isEmpty())
        return true;
    state.check = 0;
    state.style = 0;
    return writeSettings(state, error);
}

bool CrossRegistry::isUsing(const QString &crossNumber) const
{
    const QString file = registryFile(crossNumber);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    QString error;
    const IniFile registry = IniFile::load(file, &error);
    return error.isEmpty() && registry.readBool(System, RegistryUsingKey, false);
}

bool CrossRegistry::setUsing(const QString &crossNumber, bool ticked, QString *error) const
{
    const QString file = registryFile(crossNumber);
    if (file.isEmpty())
        return fail(error, QStringLiteral("\"%1\" is not a cross number.").arg(crossNumber));
    // A cross unpaired meanwhile stays unpaired: writing its mark would create its file again
    // and pair it without a handshake.
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("Cross %1 is no longer paired.").arg(crossNumber));
    QString readError;
    IniFile registry = IniFile::load(file, &readError);
    if (!readError.isEmpty())
        return fail(error, readError);
    registry.writeBool(System, RegistryUsingKey, ticked);
    return registry.save(error);
}

} // namespace tessaro
