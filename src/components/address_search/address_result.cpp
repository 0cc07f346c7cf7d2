/*
 * Converts the address search result between the forms that carry it: the arguments of the web
 * page's "onComplete" call, and the QVariantMap a closed route gives back. Each parser gives
 * nothing, never a partial result, when a field has the wrong kind. searchAddress pushes the
 * search route and turns what it closes with into an AddressResult.
 */
#include "components/address_search/address_result.h"

#include "kit/widgets/navigator.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// A text where present, the empty text where missing; nothing for any other kind of value.
std::optional<QString> textEntry(const QVariantMap &map, const QString &key)
{
    // A missing key counts as the empty text, so {"zonecode": "12345"} alone still gives a result
    // with empty road and parcel addresses.
    const auto it = map.constFind(key);
    if (it == map.cend())
        return QString();
    if (it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace

std::optional<AddressResult> AddressResult::fromHandlerArguments(const QVariantList &arguments)
{
    if (arguments.isEmpty() || arguments.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap data = arguments.first().toMap();
    const std::optional<QString> zonecode = textEntry(data, u"zonecode"_s);
    const std::optional<QString> roadAddress = textEntry(data, u"roadAddress"_s);
    const std::optional<QString> jibunAddress = textEntry(data, u"jibunAddress"_s);
    // One non-text field, such as a numeric zonecode, rejects the whole result.
    if (!zonecode || !roadAddress || !jibunAddress)
        return std::nullopt;
    return AddressResult{*zonecode, *roadAddress, *jibunAddress};
}

QVariant AddressResult::toVariant() const
{
    return QVariantMap{{u"zonecode"_s, zonecode},
                       {u"roadAddress"_s, roadAddress},
                       {u"jibunAddress"_s, jibunAddress}};
}

std::optional<AddressResult> AddressResult::fromVariant(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // Wrapping the map in a one-element list reuses the field checks of the handler path.
    return fromHandlerArguments({value});
}

QCoro::Task<std::optional<AddressResult>> searchAddress()
{
    // A named task: g++ 12 destroys an awaited temporary twice when the awaiting task is dropped.
    QCoro::Task<QVariant> page = Navigator::instance().pushNamed(addressSearchRoute.toString());
    const QVariant closedWith = co_await page;
    // A closing value that is not a map, such as the empty QVariant of the page's back button,
    // gives nothing.
    std::optional<AddressResult> result = AddressResult::fromVariant(closedWith);
    co_return result;
}
