#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// What the address search gives back: the post code, the road address and the parcel (jibun)
// address, each the empty text when the service left it out.
struct AddressResult
{
    QString zonecode;
    QString roadAddress;
    QString jibunAddress = {};

    // The address a form keeps: the road address, or the parcel address for a place without one.
    QString address() const { return roadAddress.isEmpty() ? jibunAddress : roadAddress; }

    // From the arguments of the search page's "onComplete" call: the first argument must be a
    // map whose zonecode, roadAddress and jibunAddress are texts where present. Nothing otherwise.
    static std::optional<AddressResult> fromHandlerArguments(const QVariantList &arguments);

    // As a page result and back ({zonecode, roadAddress, jibunAddress}); nothing for a page closed without one.
    QVariant toVariant() const;
    static std::optional<AddressResult> fromVariant(const QVariant &value);

    bool operator==(const AddressResult &) const = default;
};

// The route of the address search page.
inline constexpr QStringView addressSearchRoute = u"/address-search";

// Opens the address search page over the current one and gives the address chosen there, or
// nothing when the user left without one.
QCoro::Task<std::optional<AddressResult>> searchAddress();
