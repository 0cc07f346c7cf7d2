#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

// A forwarding proxy on 127.0.0.1 in front of the local backend that can turn away the realtime
// service's websocket upgrades (503, as a proxy or a restarting service would) while table
// requests pass through untouched.
class UpgradeGate : public QObject
{
    Q_OBJECT

public:
    explicit UpgradeGate(const QString &upstreamUrl, QObject *parent = nullptr);

    bool listen();
    // The backend address the client is given ("http://127.0.0.1:<port>").
    QString url() const;

    bool refuseUpgrades = true;
    int refused() const { return m_refused; }

private:
    void accept();

    QTcpServer m_server;
    QString m_host;
    quint16 m_port = 0;
    int m_refused = 0;
};
