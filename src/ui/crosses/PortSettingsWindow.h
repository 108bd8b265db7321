#pragma once

#include "crosses/HardwareOptions.h"
#include "ui/crosses/DeviceTask.h"

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {

class Session;
class RadioGroup;

// A list of serial ports that looks for them again each time it opens.
class SerialPortList : public QComboBox
{
    Q_OBJECT

public:
    explicit SerialPortList(QWidget *parent = nullptr);
    void refresh();
    void showPopup() override;
};

// "Port": which port the transmitter is on (found automatically unless set by hand), and the
// three hardware options sent to one chosen cross: the display option, the temperature
// correction and the LED driver type.
class PortSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    PortSettingsWindow(Session &session, DeviceAccess device, QWidget *parent = nullptr);

    // What the window shows now.
    HardwareSettings values() const;

    RadioGroup *portChoice() const { return m_port; }
    SerialPortList *portList() const { return m_portList; }
    QLineEdit *portPath() const { return m_path; }
    QCheckBox *manualFlag() const { return m_manual; }
    RadioGroup *displayOption() const { return m_display; }
    QComboBox *crossList() const { return m_crosses; }
    QSpinBox *temperature() const { return m_temperature; }
    QPushButton *temperatureButton() const { return m_temperatureButton; }
    QPushButton *driverPicture() const { return m_driverPicture; }
    RadioGroup *driverType() const { return m_driver; }
    QPushButton *driverOk() const { return m_driverOk; }
    QPushButton *okButton() const { return m_ok; }

    void okClick();
    void temperatureClick();
    void driverOkClick();

signals:
    // A hardware option was sent; whether the cross answered.
    void optionSent(bool answered);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void store(const HardwareSettings &values, HardwareKeys keys);
    void send(const ByteString &payload, AckRule rule, const HardwareSettings &values);
    void setPortNumber(int number);

    Session &m_session;
    DeviceAccess m_device;
    RadioGroup *m_port = nullptr;
    SerialPortList *m_portList = nullptr;
    QLineEdit *m_path = nullptr;
    QCheckBox *m_manual = nullptr;
    RadioGroup *m_display = nullptr;
    QComboBox *m_crosses = nullptr;
    QSpinBox *m_temperature = nullptr;
    QPushButton *m_temperatureButton = nullptr;
    QPushButton *m_driverPicture = nullptr;
    RadioGroup *m_driver = nullptr;
    QPushButton *m_driverOk = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tessaro
