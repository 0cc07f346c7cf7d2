#pragma once

#include <QJsonArray>
#include <QObject>
#include <QVariantList>

#include <functional>

// The object the search page reaches through the web channel: callHandler("onComplete", args)
// hands args to the page that shows the search. Other handler names are ignored.
class AddressSearchHandlers : public QObject
{
    Q_OBJECT

public:
    explicit AddressSearchHandlers(std::function<void(const QVariantList &)> onComplete,
                                   QObject *parent = nullptr);

public Q_SLOTS:
    void callHandler(const QString &name, const QJsonArray &arguments);

private:
    std::function<void(const QVariantList &)> m_onComplete;
};
