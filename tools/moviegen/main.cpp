// moviegen: writes the preview movies of the program folder (Date, Heure, Temperature, the
// cross outlines and the animations) from the preview engine and our animation table.

#include "MovieSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace tessaro::moviegen;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString outputDir;
    QString stampFile;
    // The arguments are the output folder plus an optional --stamp with its file, in either order.
    // A second folder, any other dash argument, or a --stamp without a file clears the folder and
    // stops parsing, which leads to the usage text. For example, "out --stamp list.txt" sets both,
    // while "a b" prints usage.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--stamp" && i + 1 < arguments.size())
            stampFile = arguments[++i];
        else if (outputDir.isEmpty() && !arguments[i].startsWith(u'-'))
            outputDir = arguments[i];
        else
            outputDir.clear(), i = arguments.size();
    }
    if (outputDir.isEmpty()) {
        std::fprintf(stderr,
                     "usage: moviegen OUTPUT_FOLDER [--stamp FILE]\n"
                     "Writes the preview movies below OUTPUT_FOLDER (video/, video2G/).\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    const QDir output(outputDir);
    QStringList written;
    qint64 totalBytes = 0;
    qint64 frames = 0;
    // Jobs run one after another; the first one that draws nothing or fails to write ends the run
    // with exit code 1, and the files written before it stay in place.
    for (const MovieJob &job : MovieJobs()) {
        const QString relative = MovieFilePath(job.name);
        const QList<GifFrame> movie = job.draw();
        QString error;
        if (movie.isEmpty() || !WriteGif(output.filePath(relative), movie, &error)) {
            std::fprintf(stderr, "moviegen: %s: %s\n", qPrintable(relative),
                         movie.isEmpty() ? "nothing to draw" : qPrintable(error));
            return 1;
        }
        written.append(relative);
        frames += movie.size();
        // Bytes are counted from the file on disk after it was written.
        totalBytes += QFileInfo(output.filePath(relative)).size();
    }
    std::printf("moviegen: %lld movies, %lld frames, %lld bytes in %lld ms\n",
                static_cast<long long>(written.size()), static_cast<long long>(frames),
                static_cast<long long>(totalBytes), static_cast<long long>(timer.elapsed()));

    if (!stampFile.isEmpty()) {
        // The list of movies, written last: the build knows the set is complete.
        QSaveFile stamp(stampFile);
        if (!stamp.open(QIODevice::WriteOnly)
            || stamp.write((written.join(u'\n') + u'\n').toUtf8()) < 0 || !stamp.commit()) {
            std::fprintf(stderr, "moviegen: cannot write %s\n", qPrintable(stampFile));
            return 1;
        }
    }
    return 0;
}
