/*
 * Plugin entry point: each createView call returns a new AddressSearchWebView built from the given
 * options and parent.
 */
#include "components/address_search/address_search_web_module.h"

#include "components/address_search/address_search_web_view.h"

AddressSearchView *AddressSearchWebModule::createView(const AddressSearchViewOptions &options,
                                                      QWidget *parent)
{
    return new AddressSearchWebView(options, parent);
}
