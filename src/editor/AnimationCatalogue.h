#pragma once

#include "core/CrossNumber.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

class IniFile;
class LanguageFile;

// The animations a model family offers, as the settings file lists them: catalogue position p
// (from 1) holds animation number numbers[p - 1]; colours[v - 1] is the colourless-form value
// of language-variant number v (0: the animation has none).
struct AnimationNumbers
{
    QList<int> numbers;
    QList<int> colours;
};

// [AnimationList]: HD and BC take SpecilList then LDList; FP takes GBList alone; GB takes
// SpecilList then GBList. ColorList gives the colours. Entries that are not numbers 0..255 are
// left out.
AnimationNumbers ReadAnimationNumbers(const IniFile &settings, ModelFamily family, bool fpFlag);

// Comma-separated decimal numbers 0..255; anything else in the list is skipped.
QList<int> ParseNumberList(const QString &text);

// [GBAnimination] GB and LanguageAni after the GBADD offset: every number raised by `gbAdd`
// (two digits at least), the GB list completed with 01 .. gbAdd, both sorted as text. With an
// offset of 0 both lists stay as written. Entries that are not numbers are left out.
struct GbAnimationLists
{
    QString gb;
    QString languageAni;
};
GbAnimationLists ShiftGbAnimationLists(const QString &gb, const QString &languageAni, int gbAdd);

// The start-up numbers from the "key=value" lines of [Animination]: the first line is never
// used; a line whose value ends in "1" offers the number written from the tenth character of
// its key ("Animation17=1" offers 17). At most 255 entries; keys that give no number 0..255
// are left out.
QList<int> StartupAnimationNumbers(const QStringList &sectionLines);

// The name key of an animation in the language files: "filetypeForm.ComboBox2Items." and an
// index, the animation number - 1 in French and the catalogue position - 1 in the others.
QString AnimationNameKey(const QString &language, int number, int position);

// The catalogue of animations the editor offers: one, shared by both programmes, rebuilt
// whenever the model family is set. Positions are 1-based, as items store them in `name`.
class AnimationCatalogue
{
public:
    // Start-up: the GB lists with their offset, the numbers of [Animination] and the names
    // "Animination 1", "Animination 2", ...
    void buildStartup(const IniFile &settings);

    // GetAnimationList: the numbers and colours of `family` from [AnimationList] and the names
    // of `language` from its file; a name the file lacks is empty.
    void GetAnimationList(const IniFile &settings, const LanguageFile &languageFile,
                          const QString &language, ModelFamily family, bool fpFlag);

    int count() const { return int(m_numbers.size()); }
    const QList<int> &numbers() const { return m_numbers; }
    const QStringList &names() const { return m_names; }
    const QList<int> &colours() const { return m_colours; }
    const QString &gbList() const { return m_gbList; }
    const QString &languageAni() const { return m_languageAni; }
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }

    // The animation number at `position`; -1 outside the catalogue.
    int numberAt(int position) const;
    // The name at `position`; empty outside the catalogue.
    QString nameAt(int position) const;
    // The colour list value of the animation at `position` in the catalogue's language: what
    // `dirtext` takes for the colourless form. 0 when it has none (or the list is short).
    int colourValueAt(int position) const;

    // The preview movie of the animation at `position`, below the program folder, with
    // backslashes as the settings write them ("video\Ani_Static\7.swf"); empty when the
    // position is outside the catalogue or the language has no movie of it.
    QString previewMovie(bool isStatic, int position, const QString &dirtext) const;

private:
    QList<int> m_numbers;
    QStringList m_names;
    QList<int> m_colours;
    QString m_gbList;
    QString m_languageAni;
    QString m_language;
};

} // namespace tessaro
