/*
 * Rules the editor pages share: which page edits an item kind, conversions between list or track
 * bar positions and item field codes (effects, speed, pause, size classes, Texte font sizes), the
 * two-line editing of Text2, and the reading of item captions. Each function is a pure mapping
 * from its arguments and keeps no state.
 */
#include "editor/EditorRules.h"

#include <algorithm>

namespace tessaro {

EditorPage PageOfKind(int kind)
{
    // Any kind other than the five named ones opens the Animation page.
    switch (kind) {
    case ItemKind::Heure:
        return EditorPage::Time;
    case ItemKind::Date:
        return EditorPage::Date;
    case ItemKind::Temperature:
        return EditorPage::Temperature;
    case ItemKind::Texte:
        return EditorPage::Text;
    case ItemKind::Text2:
        return EditorPage::Text2;
    default:
        return EditorPage::Animation;
    }
}

// Example: position 0 gives code 1 and position 15 gives 16; 16 or more gives 18 and a negative
// position gives 0. Code 17 is never produced.
std::uint8_t EffectCodeOfPosition(int position)
{
    if (position < 0)
        return 0;
    if (position >= 16)
        return 18;
    return std::uint8_t(position + 1);
}

// The inverse mapping: code 1 gives position 0 and code 16 gives 15; codes 17 and above give 16,
// and 0 or less gives -1.
int EffectPositionOfCode(int code)
{
    if (code <= 0)
        return -1;
    if (code >= 17)
        return 16;
    return code - 1;
}

namespace {

constexpr std::uint8_t SpeedValues[5] = {7, 5, 3, 2, 1};
constexpr std::uint8_t PauseValues[5] = {1, 3, 5, 7, 9};

int Clamp5(int position)
{
    return std::clamp(position, 1, 5);
}

} // namespace

std::uint8_t SpeedValueOfPosition(int position)
{
    return SpeedValues[Clamp5(position) - 1];
}

int SpeedPositionOfValue(int inspeed)
{
    // The top bit is masked off, so 0x82 matches 2 and gives position 4.
    for (int i = 0; i < 5; ++i)
        if (SpeedValues[i] == (inspeed & 0x7F))
            return i + 1;
    return 3;
}

std::uint8_t PauseValueOfPosition(int position)
{
    return PauseValues[Clamp5(position) - 1];
}

int PausePositionOfValue(int stoptime)
{
    for (int i = 0; i < 5; ++i)
        if (PauseValues[i] == stoptime)
            return i + 1;
    return 3;
}

SizeClassFields FieldsOfSizeClass(SizeClass size)
{
    switch (size) {
    case SizeClass::Small:
        return {2, 9, 0x20};
    case SizeClass::Large:
        return {4, 16, 0x40};
    case SizeClass::Medium:
        break;
    }
    // An out-of-range enum value also ends up here, past the switch.
    return {3, 12, 0x30};
}

SizeClass SizeClassOf(const ProgrammeItem &item)
{
    switch (item.sizeBits()) {
    case 2:
        return SizeClass::Small;
    case 4:
        return SizeClass::Large;
    default:
        return SizeClass::Medium;
    }
}

std::int32_t TexteFontSizeOfEntry(int entry)
{
    constexpr std::int32_t sizes[4] = {9, 12, 16, 17};
    // Entries outside 0..3 give 8, and in TexteSizeCodeOfEntry they give 0x50.
    return entry >= 0 && entry < 4 ? sizes[entry] : 8;
}

std::uint8_t TexteSizeCodeOfEntry(int entry)
{
    constexpr std::uint8_t codes[4] = {0x60, 0x80, 0x90, 0xA0};
    return entry >= 0 && entry < 4 ? codes[entry] : 0x50;
}

int TexteEntryOfSizeCode(int sizeCode)
{
    // Each entry covers 16 codes from its base. Example: 0x85 gives entry 1, while codes 112..127
    // and 0x50 give -1.
    if (sizeCode >= 96 && sizeCode <= 111)
        return 0;
    if (sizeCode >= 128 && sizeCode <= 143)
        return 1;
    if (sizeCode >= 144 && sizeCode <= 159)
        return 2;
    if (sizeCode >= 160 && sizeCode <= 175)
        return 3;
    return -1;
}

bool Text2Accepts(QChar character, bool font5x7)
{
    const char16_t c = character.unicode();
    // Without the 5x7 font any printable character is accepted; with it only ASCII letters, digits
    // and space are.
    if (!font5x7)
        return character.isPrint();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || c == u' ';
}

Text2Lines Text2Edit(Text2Lines lines, Text2Key key, QChar character, bool font5x7,
                     bool previewRunning)
{
    QString &current = lines.line == 0 ? lines.first : lines.second;
    // The caret is clamped first so that the inserts and removals stay within the current line.
    lines.caret = std::clamp(lines.caret, 0, int(current.size()));
    const auto toSecond = [&lines](int caret) {
        lines.line = 1;
        lines.caret = std::min(caret, int(lines.second.size()));
    };
    const auto toFirstEnd = [&lines] {
        lines.line = 0;
        lines.caret = int(lines.first.size());
    };

    switch (key) {
    case Text2Key::Character:
        if (!Text2Accepts(character, font5x7) || current.size() >= Text2LineLength)
            return lines;
        current.insert(lines.caret, character);
        ++lines.caret;
        // Filling the first line moves the caret to the start of the second, unless the preview is
        // running.
        if (lines.line == 0 && lines.first.size() == Text2LineLength && !previewRunning)
            toSecond(0);
        return lines;
    case Text2Key::Backspace:
        if (lines.caret == 0)
            return lines;
        // The character before the caret is removed. If the second line becomes empty, the caret
        // goes back to the end of the first line.
        current.remove(--lines.caret, 1);
        if (lines.line == 1 && lines.second.isEmpty())
            toFirstEnd();
        return lines;
    case Text2Key::Delete:
        if (lines.caret >= current.size())
            return lines;
        current.remove(lines.caret, 1);
        if (lines.line == 1 && lines.second.isEmpty())
            toFirstEnd();
        return lines;
    case Text2Key::Enter:
        if (lines.line == 0)
            toSecond(0);
        return lines;
    case Text2Key::Right:
        // Right at the end of the first line goes to the start of the second, even when the second
        // line is empty.
        if (lines.line == 0 && lines.caret == lines.first.size())
            toSecond(0);
        else if (lines.caret < current.size())
            ++lines.caret;
        return lines;
    case Text2Key::Left:
        if (lines.line == 1 && lines.caret == 0)
            toFirstEnd();
        else if (lines.caret > 0)
            --lines.caret;
        return lines;
    case Text2Key::Down:
        if (lines.line == 0)
            toSecond(lines.second.size() >= lines.caret ? lines.caret : 0);
        return lines;
    case Text2Key::Up:
        if (lines.line == 1) {
            const int column = lines.caret;
            lines.line = 0;
            lines.caret = lines.first.size() >= column ? column : 0;
        }
        return lines;
    }
    return lines;
}

QString Text2Text(const QString &first, const QString &second)
{
    if (second.isEmpty())
        return first;
    return first + QStringLiteral("\r\n") + second;
}

Text2Lines Text2LinesOf(const QString &text)
{
    Text2Lines lines;
    QString rest = text;
    // CRLF and lone CR are normalised so that any break style splits the text. Only two lines are
    // kept, each cut to Text2LineLength. Example: "ab\r\ncd\nef" gives "ab" and "cd".
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rest.replace(u'\r', u'\n');
    const qsizetype end = rest.indexOf(u'\n');
    lines.first = (end < 0 ? rest : rest.left(end)).left(Text2LineLength);
    if (end >= 0)
        lines.second = rest.mid(end + 1).section(u'\n', 0, 0).left(Text2LineLength);
    return lines;
}

QString CaptionLabel(const QString &caption)
{
    const qsizetype colon = caption.indexOf(u':');
    // Example: "3:Name" gives "Name"; a caption without a colon comes back whole.
    return colon < 0 ? caption : caption.mid(colon + 1);
}

QString CaptionHead(const QString &caption)
{
    const qsizetype colon = caption.indexOf(u':');
    // Example: "3:Name" gives "3:", with the colon kept.
    return colon < 0 ? QString() : caption.left(colon + 1);
}

QString DisplayWindowPrefix(const QString &caption)
{
    const qsizetype colon = caption.indexOf(u':');
    if (colon < 0)
        return {};
    qsizetype start = colon;
    // Only the digits directly before the first colon are dropped. Example: "W2 12:Name" gives "W2
    // ".
    while (start > 0 && caption[start - 1].isDigit())
        --start;
    return caption.left(start);
}

} // namespace tessaro
