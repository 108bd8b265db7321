#pragma once

#include "core/StatusSink.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QProxyStyle>

class QDialog;
class QDialogButtonBox;
class QPushButton;

class QAbstractButton;

namespace tessaro {

// The pictures the windows use. Each comes from the desktop's icon theme when the theme has it,
// otherwise from our own set (the SVGs beside this file).
enum class LookIcon { Question, Information, Warning, Error, DeleteAll, Open, LedDriver };

// The name the icon themes know the picture by; empty for a picture only we have.
QString ThemeIconName(LookIcon icon);
// Where our own picture lies among the application's resources.
QString OwnIconPath(LookIcon icon);
QIcon LooksIcon(LookIcon icon);

// The colours of a status text, the same in every window: the progress window, the history,
// the port error window.
QColor StatusTextColour(StatusColour colour);
// A status text: the windows' own font, bold.
QFont StatusFont(const QFont &windowFont);

// Gives a button that shows only a picture the name a screen reader says and its tool tip.
// A change of language keeps the two together (the tool tip is the translated text).
void NameIconButton(QAbstractButton *button, const QString &name);

// The OK (`Button1`, the default) and Cancel (`Button2`, which rejects the dialog) pair of a
// small settings window, in the desktop's order. OK only reaches `ok`; the window decides what
// it stores before it accepts.
QDialogButtonBox *OkCancelButtons(QDialog *dialog, QPushButton **ok);

// The application's style with our pictures for the message boxes and the standard buttons, so
// that no window falls back on Qt's own.
class LooksStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Sets our style on the application once; the windows take one font family, the
// application's.
void InstallLooks();
// The style the desktop chose for the application before ours was laid over it.
QString DesktopStyleName();
// Lays our style over the named Qt style (empty: the desktop's). Every window takes it at once.
void ApplySkin(const QString &styleName);
// The name of the Qt style under ours now, in lower case ("fusion").
QString CurrentSkinStyle();

} // namespace tessaro
