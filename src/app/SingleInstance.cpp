/*
 * Keeps one running process per key. claim() takes a lock file in the runtime folder, or the temp
 * folder if there is none. While holding it, claim() opens a local server under the same key and
 * turns each connection into raiseRequested(). A later process whose claim() fails calls
 * notifyFirstInstance(), which connects briefly; that connection is the whole message. The lock
 * and the server are held by the object, so they last as long as it does.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace tessaro {

namespace {

QString userName()
{
    // USERNAME is only the default when USER is unset; if the chosen value is empty, the key part
    // becomes "user".
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? QStringLiteral("user") : user;
}

} // namespace

QString SingleInstance::lockFilePath(const QString &key)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // Example: key "tessaro-user" gives "<dir>/tessaro-user.lock".
    return dir + QLatin1Char('/') + key + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent), m_key(std::move(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    return QStringLiteral("tessaro-") + userName();
}

bool SingleInstance::claim()
{
    // A second claim() on an object that already won returns true without taking the lock again.
    if (m_server)
        return true;
    auto lock = std::make_unique<QLockFile>(lockFilePath(m_key));
    // Only a lock whose process has gone is stale; a long-running first instance keeps it.
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: if a live process holds the lock, this returns false at once,
    // m_server stays null and isFirst() is false.
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);

    // A socket file left by a crashed run would make listen() fail.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen is only logged: this process stays first, but notifyFirstInstance() in later
    // starts cannot reach it and returns false.
    if (!m_server->listen(m_key))
        qWarning("Cannot listen for later starts: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Several connections may queue before the signal is handled, so all pending sockets are
        // drained; each is closed, deleted once disconnected, and emits one raiseRequested().
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit raiseRequested();
        }
    });
    return true;
}

bool SingleInstance::notifyFirstInstance(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::mayStartBeside(bool anotherRuns, const QStringList &argumentsAfterProgram)
{
    // Example: another instance runs and no arguments are given → false; any argument at all →
    // true; nothing else running → true.
    return !anotherRuns || !argumentsAfterProgram.isEmpty();
}

} // namespace tessaro
