#include "app/Session.h"

#include "app/Faq.h"
#include "core/AtomicFile.h"
#include "core/IniFile.h"
#include "localisation/LanguageFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>

namespace tessaro {

namespace {

// Writes the 1 x 1 picture in the preview's background colour (black) that empty picture
// fields point at.
bool writePlaceholderBitmap(const QString &path, QString *error)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "BMP");
    return WriteFileAtomically(path, bytes, error);
}

} // namespace

Session::Session(ProgramFolder folder) : m_folder(std::move(folder)) { }

bool Session::create(QString *error)
{
    QString readError;
    IniFile settings = IniFile::load(m_folder.settingsFile(), &readError);
    const CreationSettings read = ApplyCreationSettings(settings);
    commPort = read.commPort;
    registrationState = read.registrationState;
    style = read.style;
    modelFamily = -1;
    m_programmes.Ctimeflag = 1;

    // The display font is registered for this application only, at every start: nothing is
    // copied into the system's font folder, so there is nothing to install once.
    const QString fontPath = m_folder.path(QStringLiteral("aa.ttf"));
    if (QFileInfo::exists(fontPath)) {
        const int id = QFontDatabase::addApplicationFont(fontPath);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        displayFontFamily = families.value(0);
    }

    if (!readError.isEmpty()) {
        // Never overwrite a settings file we could not read: it would lose the user's settings.
        if (error)
            *error = readError;
        return false;
    }
    return settings.save(error);
}

Session::FirstShow Session::firstShow(QString *error)
{
    FirstShow show;
    const QString placeholder = m_folder.path(QStringLiteral("1.bmp"));
    if (writePlaceholderBitmap(placeholder, error))
        m_writtenFiles.record(placeholder);

    const IniFile settings = m_folder.readSettings();
    show.settings = ReadShowSettings(settings);
    m_catalogue.buildStartup(settings);
    m_catalogue.setLanguage(show.settings.language);
    show.registry = CheckRegistry(registrationState, CountRegistryFiles(m_folder));
    if (show.registry == RegistryCheck::Corrupted)
        registrationState = 0;
    return show;
}

void Session::GetAnimationList(ModelFamily family, bool fpFlag)
{
    const QString language = CurrentLanguage(m_folder);
    m_catalogue.GetAnimationList(m_folder.readSettings(), LanguageFile::load(m_folder, language),
                                 language, family, fpFlag);
}

QStringList Session::shutdown()
{
    return m_writtenFiles.removeAll();
}

} // namespace tessaro
