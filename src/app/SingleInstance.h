#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace tessaro {

// One running Tessaro per user: the first start holds a lock file and listens on a local
// socket; a later start tells it to come to the front. A lock left by a crashed run is taken
// over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString key = defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // The lock file and socket name of the current user.
    static QString defaultKey();
    static QString lockFilePath(const QString &key);

    // True when this process is the first instance; it then listens for later starts.
    bool claim();
    bool isFirst() const { return m_server != nullptr; }

    // Asks the first instance to raise its window. True when it was reached.
    bool notifyFirstInstance(int timeoutMs = 1000) const;

    // Any argument at all lifts the one-instance rule ("Restar" is what a relaunch passes).
    static bool mayStartBeside(bool anotherRuns, const QStringList &argumentsAfterProgram);

signals:
    void raiseRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace tessaro
