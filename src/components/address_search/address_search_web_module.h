#pragma once

#include "components/address_search/address_search_module.h"

#include <QObject>

// The entry point of the separately built address search module.
class AddressSearchWebModule : public QObject, public AddressSearchModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID AddressSearchModule_iid)
    Q_INTERFACES(AddressSearchModule)

public:
    AddressSearchView *createView(const AddressSearchViewOptions &options, QWidget *parent) override;
};
