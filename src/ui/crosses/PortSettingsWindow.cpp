/*
 * Edits the transmitter port and sends single settings to one paired cross. SerialPortList is a
 * combo box of the serial ports found, rebuilt whenever its popup opens. PortSettingsWindow loads
 * the stored hardware settings on each non-spontaneous show. OK, the temperature Send and the
 * driver Send each collect the controls through values(), write part of them through store(), and
 * pass one command for the chosen cross to send(). send() runs that command on the worker behind
 * the progress window and reports the result through optionSent. No command is sent without a
 * chosen cross.
 */
#include "ui/crosses/PortSettingsWindow.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "crosses/DeviceOperations.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/looks/Looks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Com1 to Com6 are always offered; setPortNumber adds a stored higher port after them.
constexpr int OfferedComPorts = 6;

} // namespace

SerialPortList::SerialPortList(QWidget *parent) : QComboBox(parent)
{
    KeepOwnText(this);
}

void SerialPortList::refresh()
{
    const QString current = currentText();
    clear();
    const QList<SerialPortEntry> ports = ListSerialPorts();
    for (const SerialPortEntry &port : ports) {
        // The item shows the location with any description in parentheses; the item data holds the
        // bare location.
        QString text = port.systemLocation;
        if (!port.description.isEmpty())
            text += QStringLiteral(" (%1)").arg(port.description);
        addItem(text, port.systemLocation);
    }
    // The previous text is looked up among the item data. If it is not found, the index is -1 and
    // no item is selected.
    const int index = findData(current);
    setCurrentIndex(index);
}

void SerialPortList::showPopup()
{
    // The list is rebuilt each time it opens, so ports that appeared since the last show are
    // offered.
    refresh();
    QComboBox::showPopup();
}

PortSettingsWindow::PortSettingsWindow(Session &session, DeviceAccess device, QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device)
{
    setObjectName(QStringLiteral("setform"));
    setWindowTitle(QStringLiteral("Port and cross settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Where the transmitter is.
    auto *portBox = new QGroupBox(QStringLiteral("Transmitter"), this);
    portBox->setObjectName(QStringLiteral("grpTransmitter"));
    auto *portLayout = new QVBoxLayout(portBox);
    QStringList comPorts;
    for (int i = 1; i <= OfferedComPorts; ++i)
        comPorts.append(QStringLiteral("Com%1").arg(i));
    m_port = new RadioGroup(QStringLiteral("Port"), comPorts, portBox);
    m_port->setObjectName(QStringLiteral("RadioGroup1"));
    m_port->setColumns(2);
    portLayout->addWidget(m_port);

    // Elsewhere than on Windows the transmitter is a device path: the ports found, or any path
    // (the simulated cross's pseudo-terminal).
    auto *portPanel = new QWidget(portBox);
    portPanel->setObjectName(QStringLiteral("PortPanel"));
    auto *deviceLayout = new QGridLayout(portPanel);
    deviceLayout->setContentsMargins(0, 0, 0, 0);
    m_portList = new SerialPortList(portPanel);
    m_portList->setObjectName(QStringLiteral("ComboBox2"));
    m_portList->setMinimumContentsLength(18);
    NameAfterMessage(m_portList, Msg::PortsFound);
    m_path = new QLineEdit(portPanel);
    m_path->setObjectName(QStringLiteral("Edit1"));
    m_path->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    auto *pathLabel = new QLabel(QStringLiteral("Port:"), portPanel);
    pathLabel->setObjectName(QStringLiteral("Label3"));
    pathLabel->setBuddy(m_path);
    deviceLayout->addWidget(pathLabel, 0, 0);
    deviceLayout->addWidget(m_portList, 0, 1);
    deviceLayout->addWidget(m_path, 1, 1);
    deviceLayout->setColumnStretch(1, 1);
    portLayout->addWidget(portPanel);
    // Choosing a found port copies its bare location into the path field, which is what values()
    // stores. The path can also be typed by hand.
    connect(m_portList, &QComboBox::activated, this,
            [this](int index) { m_path->setText(m_portList->itemData(index).toString()); });
    // Only one way of naming the port is visible, but values() reads both the radio group and the
    // path, whichever is shown.
    const bool windows = CurrentPortPlatform() == PortPlatform::Windows;
    m_port->setVisible(windows);
    portPanel->setVisible(!windows);

    m_manual = new QCheckBox(QStringLiteral("Set the port by hand"), portBox);
    m_manual->setObjectName(QStringLiteral("CheckBox1"));
    portLayout->addWidget(m_manual);

    // What is sent to one cross.
    auto *crossBox = new QGroupBox(QStringLiteral("Settings sent to a cross"), this);
    crossBox->setObjectName(QStringLiteral("grpCross"));
    auto *crossLayout = new QGridLayout(crossBox);

    m_crosses = new QComboBox(crossBox);
    m_crosses->setObjectName(QStringLiteral("ComboBox1"));
    m_crosses->setMinimumContentsLength(12);
    KeepOwnText(m_crosses);
    auto *crossLabel = new QLabel(QStringLiteral("Cross:"), crossBox);
    crossLabel->setObjectName(QStringLiteral("lblCross"));
    crossLabel->setBuddy(m_crosses);
    crossLayout->addWidget(crossLabel, 0, 0);
    crossLayout->addWidget(m_crosses, 0, 1, 1, 2);

    m_display = new RadioGroup(QStringLiteral("Display option"),
                               {QStringLiteral("Mode 1 (BB1)"), QStringLiteral("Mode 2 (BB2)")},
                               crossBox);
    m_display->setObjectName(QStringLiteral("RadioGroup2"));
    m_display->setColumns(2);
    auto *displayHint = new QLabel(
        QStringLiteral("How the cross draws its pictures: keep the mode your installer set. Sent "
                       "to the cross with OK."),
        crossBox);
    displayHint->setObjectName(QStringLiteral("lblDisplay"));
    displayHint->setWordWrap(true);
    crossLayout->addWidget(m_display, 1, 0, 1, 2);
    crossLayout->addWidget(displayHint, 1, 2);

    m_temperature = new QSpinBox(crossBox);
    m_temperature->setObjectName(QStringLiteral("SpinEdit1"));
    // The value starts at 0 and is not loaded from the settings on show, so it keeps its last
    // value within a run.
    m_temperature->setRange(MinTemperatureCorrection, MaxTemperatureCorrection);
    m_temperature->setValue(0);
    m_temperature->setSuffix(QString::fromUtf8(" \u00B0C"));
    auto *temperatureLabel = new QLabel(QStringLiteral("Temperature correction:"), crossBox);
    temperatureLabel->setObjectName(QStringLiteral("lblTemperature"));
    temperatureLabel->setBuddy(m_temperature);
    m_temperatureButton = new QPushButton(QStringLiteral("Send"), crossBox);
    m_temperatureButton->setObjectName(QStringLiteral("Button2"));
    m_temperatureButton->setToolTip(
        QStringLiteral("Send the temperature correction to the chosen cross"));
    m_temperatureButton->setAutoDefault(false);
    crossLayout->addWidget(temperatureLabel, 2, 0);
    crossLayout->addWidget(m_temperature, 2, 1);
    crossLayout->addWidget(m_temperatureButton, 2, 2);

    // Words, not a chip picture: most users never need this, and must see what it is for.
    m_driverPicture = new QPushButton(QStringLiteral("Changer..."), crossBox);
    m_driverPicture->setObjectName(QStringLiteral("SpeedButton1"));
    m_driverPicture->setIcon(LooksIcon(LookIcon::LedDriver));
    // Checkable: its toggled state shows or hides the driver choice and its Send button.
    m_driverPicture->setCheckable(true);
    m_driverPicture->setAutoDefault(false);
    m_driverPicture->setToolTip(QStringLiteral("Only when your installer asks: the kind of chip "
                                               "that drives the cross's LEDs (DM13 or 595)"));
    auto *driverLabel = new QLabel(QStringLiteral("LED driver type:"), crossBox);
    driverLabel->setObjectName(QStringLiteral("lblDriver"));
    driverLabel->setBuddy(m_driverPicture);
    crossLayout->addWidget(driverLabel, 3, 0);
    crossLayout->addWidget(m_driverPicture, 3, 1, Qt::AlignLeft);

    m_driver = new RadioGroup(QString(), {QStringLiteral("DM13"), QStringLiteral("595")}, crossBox);
    m_driver->setObjectName(QStringLiteral("RadioGroup3"));
    m_driver->setColumns(2);
    m_driverOk = new QPushButton(QStringLiteral("Send"), crossBox);
    m_driverOk->setObjectName(QStringLiteral("Button3"));
    m_driverOk->setToolTip(QStringLiteral("Send the LED driver type to the chosen cross"));
    m_driverOk->setAutoDefault(false);
    crossLayout->addWidget(m_driver, 4, 0, 1, 2);
    crossLayout->addWidget(m_driverOk, 4, 2, Qt::AlignBottom);
    crossLayout->setColumnStretch(1, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    m_ok->setToolTip(QStringLiteral("Keep this port and send the display option"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(portBox);
    layout->addWidget(crossBox);
    layout->addLayout(buttons);
    // Room for the caption and the longest translation.
    setMinimumWidth(380);

    connect(m_ok, &QPushButton::clicked, this, &PortSettingsWindow::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_temperatureButton, &QPushButton::clicked, this,
            &PortSettingsWindow::temperatureClick);
    connect(m_driverOk, &QPushButton::clicked, this, &PortSettingsWindow::driverOkClick);
    // Under the fixed size constraint, adjustSize shrinks or grows the window to fit the section.
    connect(m_driverPicture, &QPushButton::toggled, this, [this](bool show) {
        m_driver->setVisible(show);
        m_driverOk->setVisible(show);
        adjustSize();
    });
    // Hidden until the driver button is checked; showEvent hides them again on every show.
    m_driver->hide();
    m_driverOk->hide();
    // The window takes its layout's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PortSettingsWindow::setPortNumber(int number)
{
    // Com1..Com6, and a higher number detected as the last choice.
    QStringList items;
    // For example, number 9 gives Com1 to Com6 plus Com9 and selects index 6; number 3 keeps the
    // six items and selects index 2.
    for (int i = 1; i <= OfferedComPorts; ++i)
        items.append(QStringLiteral("Com%1").arg(i));
    if (number > OfferedComPorts)
        items.append(QStringLiteral("Com%1").arg(number));
    // The items are replaced only when they differ, so the usual six are not rebuilt on each show.
    if (items != m_port->items())
        m_port->setItems(items);
    m_port->setItemIndex(number > OfferedComPorts ? OfferedComPorts : number - 1);
}

void PortSettingsWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Read through unsavedSettings, the same store that store() passes to
        // StoreHardwareSettings.
        const HardwareSettings stored = ReadHardwareSettings(
            m_session.unsavedSettings().read(m_session.folder().settingsFile()));
        // The driver section is collapsed on every show.
        m_driverPicture->setChecked(false);
        m_driver->hide();
        m_driverOk->hide();
        setPortNumber(stored.commPort);
        m_path->setText(stored.portPath);
        // Refreshed after the path is set; the list's selection is not copied into the path here.
        m_portList->refresh();
        m_manual->setChecked(stored.manualPort);
        m_display->setItemIndex(stored.outline);
        m_driver->setItemIndex(stored.hardStyle);

        m_crosses->clear();
        m_crosses->addItems(CrossRegistry(m_session.folder()).registryNames());
        // A single registered cross is chosen outright. Otherwise the stored hardSn is selected,
        // and if it is not listed, no cross is selected.
        m_crosses->setCurrentIndex(m_crosses->count() == 1 ? 0
                                                           : m_crosses->findText(stored.hardSn));
    }
    QDialog::showEvent(event);
}

HardwareSettings PortSettingsWindow::values() const
{
    HardwareSettings values;
    const QString choice = m_port->itemText(m_port->itemIndex());
    // The number follows "Com" in the item text, so "Com9" gives 9. With no item selected, the
    // port is 1.
    values.commPort = m_port->itemIndex() < 0 ? 1 : choice.mid(3).toInt();
    // A missing display or driver choice counts as 0.
    values.outline = std::max(0, m_display->itemIndex());
    values.regulateTem = m_temperature->value();
    values.hardStyle = std::max(0, m_driver->itemIndex());
    // Empty when no cross is chosen, which makes send() do nothing.
    values.hardSn = m_crosses->currentIndex() >= 0 ? m_crosses->currentText() : QString();
    values.manualPort = m_manual->isChecked();
    values.portPath = m_path->text().trimmed();
    return values;
}

void PortSettingsWindow::store(const HardwareSettings &values, HardwareKeys keys)
{
    QString error;
    // A read-only settings file keeps its old values; these still apply for this run.
    if (!StoreHardwareSettings(m_session.folder().settingsFile(), values, keys,
                               m_session.unsavedSettings(), &error))
        qWarning("%s", qPrintable(error));
    // Set even when the write failed, so this run uses the new port number.
    m_session.commPort = values.commPort;
}

void PortSettingsWindow::send(const ByteString &payload, AckRule rule,
                              const HardwareSettings &values)
{
    // No cross chosen: nothing is sent and the progress window is untouched, although the caller
    // has already stored the settings.
    if (values.hardSn.isEmpty())
        return;
    // The port comes from the collected values; automatic detection runs only when the port is not
    // set by hand.
    PortSettings port;
    port.portNumber = values.commPort;
    port.manual = values.manualPort;
    port.manualPath = values.portPath;
    if (!port.manual)
        DetectTransmitterPort(port, m_session.folder().settingsFile());
    // Closing the progress window is allowed during these commands, unlike during the master/slave
    // commands.
    BeginProgress(m_device, m_session.messages().text(Msg::Sending), true);
    const bool started = RunDeviceOperation(m_device, this, CommandOperation(payload, rule, port),
                                            [this](const OperationResult &result) {
                                                EndProgress(m_device);
                                                emit optionSent(result.ok);
                                            });
    // A refused start has already been reported; the progress window is unlocked.
    if (!started)
        EndProgress(m_device);
}

void PortSettingsWindow::okClick()
{
    const HardwareSettings settings = values();
    store(settings, HardwareKeys::Port);
    // accept() hides the dialog before the command starts. The window stays alive as the
    // callback's context, so the result still arrives through optionSent.
    accept();
    send(DisplayOptionPayload(settings.hardSn, settings.outline), AckRule::Plain, settings);
}

void PortSettingsWindow::temperatureClick()
{
    const HardwareSettings settings = values();
    // Stored with every key, and the dialog stays open for further sends.
    store(settings, HardwareKeys::All);
    send(TemperatureCorrectionPayload(settings.hardSn, settings.regulateTem), AckRule::Plain,
         settings);
}

void PortSettingsWindow::driverOkClick()
{
    const HardwareSettings settings = values();
    store(settings, HardwareKeys::DriverType);
    // This is the only command sent with the Echo acknowledgement rule; the others use Plain.
    send(DriverTypePayload(settings.hardSn, settings.hardStyle), AckRule::Echo, settings);
}

} // namespace tessaro
