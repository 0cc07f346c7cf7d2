#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// What the address search gives back: the post code and the road address, each the empty text
// when the service left it out.
struct AddressResult
{
    QString zonecode;
    QString roadAddress;

    // From the arguments of the search page's "onComplete" call: the first argument must be a
    // map whose zonecode and roadAddress are texts where present. Nothing otherwise.
    static std::optional<AddressResult> fromHandlerArguments(const QVariantList &arguments);

    // As a page result and back ({zonecode, roadAddress}); nothing for a page closed without one.
    QVariant toVariant() const;
    static std::optional<AddressResult> fromVariant(const QVariant &value);

    bool operator==(const AddressResult &) const = default;
};

// The route of the address search page.
inline constexpr QStringView addressSearchRoute = u"/address-search";

// Opens the address search page over the current one and gives the address chosen there, or
// nothing when the user left without one.
QCoro::Task<std::optional<AddressResult>> searchAddress();
