// What every keystroke in a Texte item costs: the ten model bitmaps of a 40-character text.
// Prints the median against the 3 ms a keystroke may take, and the cost per bitmap.

#include "programme/rendering/ModelCodes.h"
#include "programme/rendering/Text2Renderer.h"
#include "programme/rendering/TexteRenderer.h"

#include "MedianTime.h"

#include <QGuiApplication>

#include <cstdio>

using namespace tessaro;
using bench::MedianMs;

namespace {

constexpr double BudgetMs = 3.0;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const TexteRenderer renderer;
    const QString text = QStringLiteral("Pharmacie du Centre - ouvert 7j/7 9h-19h");
    std::printf("font: %s (%s)\n", qPrintable(renderer.fontFamily()),
                renderer.hasMetricCompatibleFont() ? "Arial metrics" : "NOT Arial metrics");
    std::printf("text: %lld characters\n", static_cast<long long>(text.size()));

    long long sink = 0;
    for (int fontSize : {9, 16, 17}) {
        TexteStyle style;
        style.fontSize = fontSize;
        // Each round types one more character, as the editor would see it.
        const double median = MedianMs(201, [&](int round) {
            const QString typed = text.left(text.size() - 1) + QChar(u'a' + round % 26);
            for (QStringView model : TextBitmapModelCodes)
                sink += renderer.render(typed, style, model, NarrowTextWidthLimit).image.width();
        });
        std::printf("Texte, size %2d, ten bitmaps: median %.3f ms = %.2f of the %.1f ms budget "
                    "(%.3f ms a bitmap)\n",
                    fontSize, median, median / BudgetMs, BudgetMs, median / 10);
    }
    const double text2 = MedianMs(201, [&](int) {
        for (QStringView model : TextBitmapModelCodes)
            sink += RenderText2Bitmap(QStringLiteral("Ouvert\n24h/24"), model).width();
    });
    std::printf("Text2, ten bitmaps: median %.3f ms = %.2f of the budget\n", text2,
                text2 / BudgetMs);
    return sink > 0 ? 0 : 1;
}
