/*
 * Bridges the web channel to a C++ callback: only an "onComplete" call reaches m_onComplete, with
 * its JSON arguments turned into a QVariantList, and an empty callback drops it.
 */
#include "components/address_search/address_search_handlers.h"

using namespace Qt::StringLiterals;

AddressSearchHandlers::AddressSearchHandlers(std::function<void(const QVariantList &)> onComplete,
                                             QObject *parent)
    : QObject(parent), m_onComplete(std::move(onComplete))
{
}

void AddressSearchHandlers::callHandler(const QString &name, const QJsonArray &arguments)
{
    if (name == u"onComplete"_s && m_onComplete)
        m_onComplete(arguments.toVariantList());
}
