/*
 * Supplies the program's look. It provides icons from the desktop theme with a fallback to the
 * application's resources, status colours and font, named icon buttons, an OK/Cancel pair, and a
 * proxy style that puts these icons in place of six standard pixmaps. InstallLooks lays that proxy
 * over the platform style once and records the platform style's name on the application object.
 * ApplySkin relies on that record to return to the desktop's style when given an empty name. It
 * replaces the proxy only when the base style asked for differs from the current one.
 */
#include "ui/looks/Looks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace tessaro {

namespace {

// For each icon, its theme name and its file name among the resources; an empty theme name means
// the theme is never asked.
struct IconNames
{
    LookIcon icon;
    const char *theme;
    const char *own;
};

// Freedesktop names; the LED driver has none.
constexpr IconNames Icons[] = {
    {LookIcon::Question, "dialog-question", "dialog-question"},
    {LookIcon::Information, "dialog-information", "dialog-information"},
    {LookIcon::Warning, "dialog-warning", "dialog-warning"},
    {LookIcon::Error, "dialog-error", "dialog-error"},
    {LookIcon::DeleteAll, "edit-delete", "edit-delete"},
    {LookIcon::Open, "document-open", "document-open"},
    {LookIcon::LedDriver, "", "led-driver"},
};

const IconNames &namesOf(LookIcon icon)
{
    for (const IconNames &names : Icons)
        if (names.icon == icon)
            return names;
    // A value with no entry falls back on the first entry, the question icon.
    return Icons[0];
}

} // namespace

QString ThemeIconName(LookIcon icon)
{
    return QLatin1String(namesOf(icon).theme);
}

QString OwnIconPath(LookIcon icon)
{
    // Example: LookIcon::Open gives ":/tessaro/icons/document-open.svg".
    return QStringLiteral(":/tessaro/icons/%1.svg").arg(QLatin1String(namesOf(icon).own));
}

QIcon LooksIcon(LookIcon icon)
{
    const QIcon own(OwnIconPath(icon));
    const QString themeName = ThemeIconName(icon);
    // The theme's icon is used when the theme has the name, and the resource icon otherwise; the
    // LED driver skips the theme entirely.
    return themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own);
}

// Any colour other than Green yields the red.
QColor StatusTextColour(StatusColour colour)
{
    // Dark enough to read on white, told apart by more than their hue.
    return colour == StatusColour::Green ? QColor(0, 122, 51) : QColor(200, 0, 0);
}

QFont StatusFont(const QFont &windowFont)
{
    QFont font = windowFont;
    font.setBold(true);
    return font;
}

void NameIconButton(QAbstractButton *button, const QString &name)
{
    button->setToolTip(name);
    // Both get the same text, so the screen reader says what the tool tip shows.
    button->setAccessibleName(name);
}

QIcon LooksStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                               const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_MessageBoxQuestion:
        return LooksIcon(LookIcon::Question);
    case SP_MessageBoxInformation:
        return LooksIcon(LookIcon::Information);
    case SP_MessageBoxWarning:
        return LooksIcon(LookIcon::Warning);
    case SP_MessageBoxCritical:
        return LooksIcon(LookIcon::Error);
    case SP_TrashIcon:
        return LooksIcon(LookIcon::DeleteAll);
    case SP_DialogOpenButton:
        return LooksIcon(LookIcon::Open);
    default:
        // Every other pixmap comes from the base style.
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

namespace {
// Where the desktop's choice is kept once our style hides it: on the application object, which
// lives exactly as long as the styles.
constexpr char DesktopStyleProperty[] = "tessaroDesktopStyle";
} // namespace

void InstallLooks()
{
    // A second call stops here, so the recorded desktop name stays that of the platform style
    // rather than our proxy.
    if (qobject_cast<LooksStyle *>(QApplication::style()))
        return;
    // Based on the style the platform chose.
    const QString desktop = QApplication::style()->name();
    qApp->setProperty(DesktopStyleProperty, desktop);
    // QApplication takes ownership of the new style and deletes the one it replaces.
    QApplication::setStyle(new LooksStyle(desktop));
}

QString DesktopStyleName()
{
    const QString stored = qApp->property(DesktopStyleProperty).toString();
    // Before InstallLooks has run, the current style is still the desktop's.
    return stored.isEmpty() ? QApplication::style()->name() : stored;
}

QString CurrentSkinStyle()
{
    const auto *looks = qobject_cast<const LooksStyle *>(QApplication::style());
    const QStyle *base = looks ? looks->baseStyle() : QApplication::style();
    return base->name().toLower();
}

void ApplySkin(const QString &styleName)
{
    // Installed first, so the desktop's name is recorded before any other style replaces it.
    InstallLooks();
    const QString wanted = styleName.isEmpty() ? DesktopStyleName() : styleName;
    // Names are compared in lower case: a request for "Fusion" matches a base named "fusion", and
    // nothing is rebuilt.
    if (CurrentSkinStyle() == wanted.toLower())
        return;
    QApplication::setStyle(new LooksStyle(wanted));
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog, QPushButton **ok)
{
    *ok = new QPushButton(QStringLiteral("OK"), dialog);
    (*ok)->setObjectName(QStringLiteral("Button1"));
    (*ok)->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(*ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    // Only Cancel is connected; the caller connects OK and accepts the dialog itself.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace tessaro
