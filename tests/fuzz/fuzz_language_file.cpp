// A language file from anywhere: UTF-8, Windows-1252 or UTF-16 with a byte-order mark, read as
// the application applies it (the message table and the window captions).

#include "FuzzSupport.h"

#include "core/ProgramFolder.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"

#include <QDir>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ProgramFolder folder = [] {
        ProgramFolder made(fuzz::ScratchFolder());
        QDir().mkpath(made.path(QStringLiteral("language")));
        return made;
    }();
    const QString name = QStringLiteral("FUZZ");
    fuzz::WriteScratchFile(LanguageFile::pathOf(folder, name),
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    const LanguageFile file = LanguageFile::load(folder, name);
    MessageTable messages;
    messages.readFrom(file);
    for (const QString &key : file.ini().keys(TranslationsSection))
        WithoutMnemonic(file.translation(key, QString()));
    SplitYesNo(messages.text(QStringLiteral("YesNo")));
    return 0;
}
