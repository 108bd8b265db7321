#include "ui/crosses/PortSettingsWindow.h"

#include "core/IniFile.h"
#include "crosses/DeviceOperations.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "editor/Session.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr int OfferedComPorts = 6;

QIcon chipPicture()
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(5, 4, 10, 12);
    for (int y = 6; y < 16; y += 3) {
        painter.drawLine(2, y, 5, y);
        painter.drawLine(15, y, 18, y);
    }
    return QIcon(picture);
}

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
        QString text = port.systemLocation;
        if (!port.description.isEmpty())
            text += QStringLiteral(" (%1)").arg(port.description);
        addItem(text, port.systemLocation);
    }
    const int index = findData(current);
    setCurrentIndex(index);
}

void SerialPortList::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

Tsetform::Tsetform(Session &session, DeviceAccess device, QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device)
{
    setObjectName(QStringLiteral("setform"));
    setWindowTitle(QStringLiteral("Port"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QGridLayout(this);
    QStringList comPorts;
    for (int i = 1; i <= OfferedComPorts; ++i)
        comPorts.append(QStringLiteral("Com%1").arg(i));
    m_port = new RadioGroup(QStringLiteral("Port"), comPorts, this);
    m_port->setObjectName(QStringLiteral("RadioGroup1"));
    m_port->setColumns(2);
    layout->addWidget(m_port, 0, 0, 1, 2);

    // Elsewhere than on Windows the transmitter is a device path: the ports found, or any path
    // (the simulated cross's pseudo-terminal).
    auto *portPanel = new QWidget(this);
    portPanel->setObjectName(QStringLiteral("PortPanel"));
    auto *deviceLayout = new QGridLayout(portPanel);
    deviceLayout->setContentsMargins(0, 0, 0, 0);
    m_portList = new SerialPortList(portPanel);
    m_portList->setObjectName(QStringLiteral("ComboBox2"));
    m_path = new QLineEdit(portPanel);
    m_path->setObjectName(QStringLiteral("Edit1"));
    m_path->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    auto *pathLabel = new QLabel(QStringLiteral("Port:"), portPanel);
    pathLabel->setObjectName(QStringLiteral("Label3"));
    pathLabel->setBuddy(m_path);
    deviceLayout->addWidget(pathLabel, 0, 0);
    deviceLayout->addWidget(m_portList, 0, 1);
    deviceLayout->addWidget(m_path, 1, 1);
    layout->addWidget(portPanel, 1, 0, 1, 2);
    connect(m_portList, &QComboBox::activated, this,
            [this](int index) { m_path->setText(m_portList->itemData(index).toString()); });
    const bool windows = CurrentPortPlatform() == PortPlatform::Windows;
    m_port->setVisible(windows);
    portPanel->setVisible(!windows);

    m_manual = new QCheckBox(QStringLiteral("REGLAGE MANUEL:"), this);
    m_manual->setObjectName(QStringLiteral("CheckBox1"));
    m_manual->setLayoutDirection(Qt::RightToLeft);
    layout->addWidget(m_manual, 2, 0, 1, 2, Qt::AlignLeft);

    m_display = new RadioGroup(QStringLiteral("Example"),
                               {QStringLiteral("BB1"), QStringLiteral("BB2")}, this);
    m_display->setObjectName(QStringLiteral("RadioGroup2"));
    m_display->setColumns(2);
    layout->addWidget(m_display, 3, 0, 1, 2);

    m_crosses = new QComboBox(this);
    m_crosses->setObjectName(QStringLiteral("ComboBox1"));
    KeepOwnText(m_crosses);
    layout->addWidget(m_crosses, 4, 0, 1, 2);

    auto *temperature = new QHBoxLayout;
    m_temperature = new QSpinBox(this);
    m_temperature->setObjectName(QStringLiteral("SpinEdit1"));
    m_temperature->setRange(MinTemperatureCorrection, MaxTemperatureCorrection);
    m_temperature->setValue(0);
    m_temperatureButton = new QPushButton(QString::fromUtf8("℃"), this);
    m_temperatureButton->setObjectName(QStringLiteral("Button2"));
    m_driverPicture = new QToolButton(this);
    m_driverPicture->setObjectName(QStringLiteral("SpeedButton1"));
    m_driverPicture->setIcon(chipPicture());
    m_driverPicture->setToolTip(QStringLiteral("LED driver"));
    m_driverPicture->setAutoRaise(true);
    temperature->addWidget(m_temperature);
    temperature->addWidget(m_temperatureButton);
    temperature->addStretch();
    temperature->addWidget(m_driverPicture);
    layout->addLayout(temperature, 5, 0, 1, 2);

    m_driver = new RadioGroup(QString(), {QStringLiteral("DM13"), QStringLiteral("595")}, this);
    m_driver->setObjectName(QStringLiteral("RadioGroup3"));
    m_driver->setColumns(2);
    m_driverOk = new QPushButton(QStringLiteral("OK"), this);
    m_driverOk->setObjectName(QStringLiteral("Button3"));
    layout->addWidget(m_driver, 6, 0);
    layout->addWidget(m_driverOk, 6, 1, Qt::AlignBottom);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    layout->addWidget(m_ok, 7, 1);

    connect(m_ok, &QPushButton::clicked, this, &Tsetform::okClick);
    connect(m_temperatureButton, &QPushButton::clicked, this, &Tsetform::temperatureClick);
    connect(m_driverOk, &QPushButton::clicked, this, &Tsetform::driverOkClick);
    connect(m_driverPicture, &QToolButton::clicked, this, [this] {
        const bool show = m_driver->isHidden();
        m_driver->setVisible(show);
        m_driverOk->setVisible(show);
    });
    m_driver->hide();
    m_driverOk->hide();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tsetform::setPortNumber(int number)
{
    // Com1..Com6, and a higher number detected as the last choice.
    QStringList items;
    for (int i = 1; i <= OfferedComPorts; ++i)
        items.append(QStringLiteral("Com%1").arg(i));
    if (number > OfferedComPorts)
        items.append(QStringLiteral("Com%1").arg(number));
    if (items != m_port->items())
        m_port->setItems(items);
    m_port->setItemIndex(number > OfferedComPorts ? OfferedComPorts : number - 1);
}

void Tsetform::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const HardwareSettings stored
            = ReadHardwareSettings(IniFile::load(m_session.folder().settingsFile()));
        m_driver->hide();
        m_driverOk->hide();
        setPortNumber(stored.commPort);
        m_path->setText(stored.portPath);
        m_portList->refresh();
        m_manual->setChecked(stored.manualPort);
        m_display->setItemIndex(stored.outline);
        m_driver->setItemIndex(stored.hardStyle);

        m_crosses->clear();
        m_crosses->addItems(CrossRegistry(m_session.folder()).registryNames());
        m_crosses->setCurrentIndex(m_crosses->count() == 1 ? 0
                                                           : m_crosses->findText(stored.hardSn));
    }
    QDialog::showEvent(event);
}

HardwareSettings Tsetform::values() const
{
    HardwareSettings values;
    const QString choice = m_port->itemText(m_port->itemIndex());
    values.commPort = m_port->itemIndex() < 0 ? 1 : choice.mid(3).toInt();
    values.outline = std::max(0, m_display->itemIndex());
    values.regulateTem = m_temperature->value();
    values.hardStyle = std::max(0, m_driver->itemIndex());
    values.hardSn = m_crosses->currentIndex() >= 0 ? m_crosses->currentText() : QString();
    values.manualPort = m_manual->isChecked();
    values.portPath = m_path->text().trimmed();
    return values;
}

void Tsetform::store(const HardwareSettings &values, HardwareKeys keys)
{
    QString error;
    // A read-only settings file keeps its old values; these still apply to this send.
    if (!StoreHardwareSettings(m_session.folder().settingsFile(), values, keys, &error))
        qWarning("%s", qPrintable(error));
    m_session.commPort = values.commPort;
}

void Tsetform::send(const ByteString &payload, AckRule rule, const HardwareSettings &values)
{
    if (values.hardSn.isEmpty())
        return;
    PortSettings port;
    port.portNumber = values.commPort;
    port.manual = values.manualPort;
    port.manualPath = values.portPath;
    if (!port.manual)
        DetectTransmitterPort(port, m_session.folder().settingsFile());
    BeginProgress(m_device, m_session.messages().text(Msg::Sending), true);
    const bool started = RunDeviceOperation(m_device, this, CommandOperation(payload, rule, port),
                                            [this](const OperationResult &result) {
                                                EndProgress(m_device);
                                                emit optionSent(result.ok);
                                            });
    if (!started)
        EndProgress(m_device);
}

void Tsetform::okClick()
{
    const HardwareSettings settings = values();
    store(settings, HardwareKeys::Port);
    accept();
    send(DisplayOptionPayload(settings.hardSn, settings.outline), AckRule::Plain, settings);
}

void Tsetform::temperatureClick()
{
    const HardwareSettings settings = values();
    store(settings, HardwareKeys::All);
    send(TemperatureCorrectionPayload(settings.hardSn, settings.regulateTem), AckRule::Plain,
         settings);
}

void Tsetform::driverOkClick()
{
    const HardwareSettings settings = values();
    store(settings, HardwareKeys::DriverType);
    send(DriverTypePayload(settings.hardSn, settings.hardStyle), AckRule::Echo, settings);
}

} // namespace tessaro
