#pragma once

#include <QWidget>

namespace tessaro {

// The borderless 618 x 206 start picture: a cross whose arms light up one after the other.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_frame = 0;
};

} // namespace tessaro
