// faqgen: lays out a questions-and-answers document written in simple HTML and writes it as a
// PDF, with the pictures it names (paths relative to the document). The file appears whole or
// not at all; a picture that is missing or unreadable writes nothing.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "faqgen: %s\n", qPrintable(message));
    return 1;
}

// The pictures of our windows hold twice the screen's pixels (faqshots draws them so), so print
// keeps them sharp. They are shown a little smaller than on screen (their text then matches a
// small print size), never wider than the text.
constexpr int PictureScale = 2;
constexpr qreal PictureShown = 0.8;
constexpr qreal TextWidth = 600; // in screen pixels; an A4 page's text is about 640 wide

// Paths and commands (<tt>) do not break at their slashes and hyphens: a word joiner after each
// keeps "/dev/ttyUSB0" on one line. It has no glyph, so text copied from the PDF stays clean.
QString joinCode(const QString &html)
{
    static const QRegularExpression code(QStringLiteral("<tt>(.*?)</tt>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString joined;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : code.globalMatch(html)) {
        joined += html.mid(from, match.capturedStart(1) - from);
        QString text = match.captured(1);
        text.replace(u'/', QStringLiteral("/\u2060")).replace(u'-', QStringLiteral("-\u2060"));
        joined += text;
        from = match.capturedEnd(1);
    }
    return joined + html.mid(from);
}

// Loads every picture the document names from `folder` into the document, sized to show as
// the window did on screen, and lists the files read. False with the picture's name when one
// cannot be read.
bool loadPictures(QTextDocument &document, const QString &folder, QStringList &read,
                  QString *missing)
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
        const QString path = QDir(folder).absoluteFilePath(name);
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            *missing = name;
            return false;
        }
        read.append(path);
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        if (!picture.format.hasProperty(QTextFormat::ImageWidth)) {
            const qreal width = qMin(image.width() * PictureShown / PictureScale, TextWidth);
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

// The build's dependency file: the document is written again when its source or one of the
// pictures it names changes, and when such a picture goes missing.
bool writeDependencies(const QString &path, const QString &output, const QStringList &inputs)
{
    auto escaped = [](QString file) {
        return file.replace(u' ', QLatin1String("\\ "));
    };
    QString text = escaped(output) + u':';
    for (const QString &input : inputs)
        text += u' ' + escaped(input);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8() + '\n') >= 0
        && file.commit();
}

bool holdsPicture(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

// Moves to the next page a heading that would end a page without the first two lines of its
// text, and a picture whose caption would go on without it. The document is laid out as print()
// lays it out (its 2 cm margin, the writer's pages) and again after every move, as the pages after
// it change.
void keepTogether(QTextDocument &document, QPdfWriter &writer)
{
    for (int pass = 0; pass < 20; ++pass) {
        const std::unique_ptr<QTextDocument> laid(document.clone());
        QAbstractTextDocumentLayout *layout = laid->documentLayout();
        layout->setPaintDevice(&writer);
        // print()'s 2 cm margin; this layout scales it from the screen's resolution to the
        // writer's, so it is given at the screen's 96 dots per inch.
        QTextFrameFormat frame = laid->rootFrame()->frameFormat();
        frame.setMargin(int((2 / 2.54) * 96));
        laid->rootFrame()->setFrameFormat(frame);
        laid->setPageSize(QSizeF(writer.width(), writer.height()));
        const qreal page = laid->pageSize().height();
        // print() lays the clone out again and may place a line a few points lower: a little
        // room to spare (2.5 mm) at the foot of each page.
        const qreal spare = writer.logicalDpiY() / 10.0;
        // A point in the bottom margin belongs to the next page.
        const qreal margin
            = laid->rootFrame()->frameFormat().bottomMargin() * writer.logicalDpiY() / 96;
        auto pageOf = [page, margin](qreal y) {
            return int((y + margin) / page);
        };

        QTextBlock original = document.begin();
        QTextBlock block = laid->begin();
        for (; block.isValid() && original.isValid();
             block = block.next(), original = original.next()) {
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF box = layout->blockBoundingRect(block);
            bool split = false;
            if (block.blockFormat().headingLevel() > 0 && block.next().isValid()) {
                const QTextBlock text = block.next();
                const QTextLayout *lines = text.layout();
                const int shown = qMin(lines->lineCount(), 2) - 1; // its first two lines
                const qreal textStart = lines->position().y()
                    + (shown >= 0 ? lines->lineAt(shown).rect().bottom() : 0);
                split = pageOf(box.top()) != pageOf(textStart + spare);
            } else if (holdsPicture(block)) {
                split = pageOf(box.top()) != pageOf(box.bottom() + spare);
            }
            if (split)
                break;
        }
        if (!block.isValid() || !original.isValid())
            return;
        QTextBlockFormat format = original.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(original).setBlockFormat(format);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3 && args.size() != 4)
        return fail(QStringLiteral("usage: faqgen <document.html> <output.pdf> [<depfile>]"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), source.errorString()));
    const QString html = QString::fromUtf8(source.readAll());

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setHtml(joinCode(html));
    QStringList inputs {QFileInfo(args.at(1)).absoluteFilePath()};
    QString missing;
    if (!loadPictures(document, QFileInfo(args.at(1)).absolutePath(), inputs, &missing))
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
        keepTogether(document, writer);
        // print() keeps its own 2 cm margin on every side, so the page layout adds none.
        document.print(&writer);
    }
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), output.errorString()));
    if (args.size() == 4
        && !writeDependencies(args.at(3), QFileInfo(args.at(2)).absoluteFilePath(), inputs))
        return fail(QStringLiteral("cannot write %1").arg(args.at(3)));
    return 0;
}
