#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <QtPlugin>

#include <functional>

// The interface between the program and the separately built module that holds the address
// search's web view. The program loads the module on the first address search only, so its
// start never pays for the web engine. Nothing here may name a web-engine type.

// What the view needs from the page that shows it.
struct AddressSearchViewOptions
{
    // Address of the postcode service's script that the search page loads.
    QString scriptUrl;
    // The port the asset server tries first; it falls back to a free one.
    quint16 preferredPort = 8080;
    // The page follows the program's dark theme where it draws itself (its error notice).
    bool dark = false;
    // The search page called the handler "onComplete" with these arguments.
    std::function<void(const QVariantList &arguments)> onComplete;
};

// The web view with its own asset server: it serves the search page on 127.0.0.1 and shows it.
class AddressSearchView : public QWidget
{
public:
    using QWidget::QWidget;
    ~AddressSearchView() override = default;

    // False when the asset server could not listen; the view then shows nothing.
    virtual bool isServing() const = 0;
    // The port the asset server listens on (0 when it does not).
    virtual quint16 serverPort() const = 0;
    // Stops whatever the web view is still loading.
    virtual void stopLoading() = 0;
};

class AddressSearchModule
{
public:
    virtual ~AddressSearchModule() = default;
    // A new view; it starts its server and loads the search page at once.
    virtual AddressSearchView *createView(const AddressSearchViewOptions &options,
                                          QWidget *parent) = 0;
};

#define AddressSearchModule_iid "kr.solmaru.AddressSearchModule/1.0"
Q_DECLARE_INTERFACE(AddressSearchModule, AddressSearchModule_iid)
