// faqgen: lays out a questions-and-answers document written in simple HTML and writes it as a
// PDF, with the pictures it names (paths relative to the document). The file appears whole or
// not at all; a picture that is missing or unreadable writes nothing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "faqgen: %s\n", qPrintable(message));
    return 1;
}

// The pictures of our windows hold twice the screen's pixels (faqshots draws them so), so print
// keeps them sharp; they are shown at their screen size, never wider than the text.
constexpr int PictureScale = 2;
constexpr qreal TextWidth = 600; // in screen pixels; an A4 page's text is about 640 wide

// Loads every picture the document names from `folder` into the document, sized to show as
// the window did on screen. False with the picture's name when one cannot be read.
bool loadPictures(QTextDocument &document, const QString &folder, QString *missing)
{
    struct Picture
    {
        int position;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append(
                    {it.fragment().position(), it.fragment().charFormat().toImageFormat()});
    for (Picture &picture : pictures) {
        const QString name = picture.format.name();
        // Opaque: the PDF then needs no transparency mask beside the picture.
        const QImage image
            = QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            *missing = name;
            return false;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        if (!picture.format.hasProperty(QTextFormat::ImageWidth)) {
            const qreal width = qMin(qreal(image.width()) / PictureScale, TextWidth);
            picture.format.setWidth(width);
            picture.format.setHeight(width * image.height() / image.width());
        }
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: faqgen <document.html> <output.pdf>"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), source.errorString()));
    const QString html = QString::fromUtf8(source.readAll());

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setHtml(html);
    QString missing;
    if (!loadPictures(document, QFileInfo(args.at(1)).absolutePath(), &missing))
        return fail(QStringLiteral("%1 names the picture %2, which cannot be read "
                                   "(scripts/faq-screenshots.sh draws the pictures)")
                        .arg(args.at(1), missing));

    QSaveFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    {
        QPdfWriter writer(&output);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Tessaro"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        // print() keeps its own 2 cm margin on every side, so the page layout adds none.
        document.print(&writer);
    }
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    return 0;
}
